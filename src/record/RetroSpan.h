#pragma once
// The last minutes of what the mixer rendered, kept in memory in the stream's own format so
// that a groove played before anyone pressed Gravar can still be saved.
//
// Its memory is reserved once for the span's length in the first format it sees (about
// 11.5 MB a minute at 16-bit stereo 48 kHz), resident as it fills, and again only when the
// stream's format changes, which also forgets what was kept. Used by the recorder's thread only.

#include <cstdint>
#include <memory>

#include "platform/mixer/PcmFormat.h"

namespace record {

class TakeFile;

class RetroSpan {
  public:
    // Leading silence kept before the first sound of a saved span.
    static constexpr std::uint32_t kLeadInMs = 500;

    explicit RetroSpan(std::uint32_t minutes);
    RetroSpan(const RetroSpan&) = delete;
    RetroSpan& operator=(const RetroSpan&) = delete;

    // 0: nothing is kept.
    std::uint32_t Minutes() const { return minutes_; }
    // Bytes reserved now (0 before the first block).
    std::size_t MemoryBytes() const { return capacityFrames_ * format_.FrameBytes(); }
    const platform::PcmFormat& Format() const { return format_; }

    void Append(const std::uint8_t* samples, std::uint32_t frames,
                const platform::PcmFormat& format);
    // True when a sound was kept (a frame that is not silence).
    bool HasSound() const;
    // Writes the span from kLeadInMs before its first sound to its end.
    void SaveTo(TakeFile& file) const;

  private:
    void Reserve(const platform::PcmFormat& format);
    std::uint64_t FirstSoundFrame() const;
    const std::uint8_t* FrameAt(std::uint64_t frame) const;

    const std::uint32_t minutes_;
    platform::PcmFormat format_;
    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint64_t capacityFrames_ = 0;
    std::uint64_t framesSeen_ = 0;  // frames appended in this format; the newest are kept
};

}  // namespace record
