#pragma once
// Conversions between sample frames and media times (100-ns units from the start of a file).
// A frame's time is rounded down and a time names the first frame that starts at or after
// it, so converting a frame to its time and back gives the same frame.

#include <cstdint>
#include <limits>

namespace platform {

constexpr std::int64_t kMediaUnitsPerSecond = 10'000'000;

// The highest sample rate the media layer accepts; it keeps every conversion below exact and
// free of overflow.
constexpr std::uint32_t kMaxMediaSampleRate = 1'000'000;

// The media time at which frame `frames` starts. `rate` is 1 to kMaxMediaSampleRate and
// `frames` at most MaxMediaFrames(rate).
constexpr std::int64_t FramesToMediaTime(std::int64_t frames, std::uint32_t rate) {
    return frames / rate * kMediaUnitsPerSecond + frames % rate * kMediaUnitsPerSecond / rate;
}

// The first frame that starts at or after `time` (0 or more).
constexpr std::int64_t MediaTimeToFrames(std::int64_t time, std::uint32_t rate) {
    const std::int64_t part = time % kMediaUnitsPerSecond * rate;
    return time / kMediaUnitsPerSecond * rate +
           (part + kMediaUnitsPerSecond - 1) / kMediaUnitsPerSecond;
}

// The largest frame count whose media time fits a signed 64-bit count.
constexpr std::int64_t MaxMediaFrames(std::uint32_t rate) {
    return std::numeric_limits<std::int64_t>::max() / kMediaUnitsPerSecond * rate;
}

}  // namespace platform
