#pragma once
// One reading head of a voice: takes PCM frames from a source at its position, converts them
// to float and to the stream's rate, and moves on. Render side only; real-time safe.

#include <cstdint>

#include "platform/mixer/MixScratch.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/mixer/VoiceResampler.h"

namespace platform {

// Where a lane reads: a ring that starts over at its end, or a stretch that ends there.
struct FrameSource {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t frames = 0;
    bool loops = false;
};

class VoiceLane {
  public:
    explicit VoiceLane(const PcmFormat& format) : format_(format) {}

    // Reads `source` from frame `position` with `resampler`, forgetting what it held.
    void Start(const FrameSource& source, std::uint32_t position,
               VoiceResampler& resampler) noexcept;
    // Reads `source` from `position` on with `resampler` as it is: the output goes on from
    // the input the resampler has already taken.
    void Continue(const FrameSource& source, std::uint32_t position,
                  VoiceResampler& resampler) noexcept;
    // Stops reading, leaving the position at `position`.
    void StopAt(std::uint32_t position) noexcept {
        position_ = position;
        active_ = false;
    }
    void SetLooping(bool loops) noexcept { source_.loops = loops; }

    bool Active() const noexcept { return active_; }
    std::uint32_t Position() const noexcept { return position_; }
    VoiceResampler* Resampler() const noexcept { return resampler_; }

    // Renders up to `frames` (at most kMixChunkFrames) stream frames in the source's channel
    // count into `out`. Returns fewer only when a source that does not loop has ended; the lane
    // is then inactive and its position back at 0.
    std::uint32_t Render(float* out, std::uint32_t frames, MixScratch& scratch) noexcept;

  private:
    std::uint32_t Copy(float* out, std::uint32_t frames) noexcept;
    std::uint32_t Convert(float* out, std::uint32_t frames, MixScratch& scratch) noexcept;
    std::uint32_t ContiguousFrames() const noexcept { return source_.frames - position_; }
    void Advance(std::uint32_t frames) noexcept;

    const PcmFormat format_;
    FrameSource source_;
    VoiceResampler* resampler_ = nullptr;
    std::uint32_t position_ = 0;
    bool active_ = false;
};

}  // namespace platform
