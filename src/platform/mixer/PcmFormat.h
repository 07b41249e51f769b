#pragma once
// The PCM layouts the sound output plays: 8-bit unsigned or 16-bit signed samples, one or two
// interleaved channels, 100 to 100000 frames a second.

#include <cstdint>

namespace platform {

constexpr std::uint32_t kMinSampleRate = 100;
constexpr std::uint32_t kMaxSampleRate = 100000;

struct PcmFormat {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;

    std::uint32_t FrameBytes() const noexcept { return channels * bits / 8u; }
    bool operator==(const PcmFormat&) const = default;
};

}  // namespace platform
