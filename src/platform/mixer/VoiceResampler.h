#pragma once
// The rate converter of one voice: libspeexdsp's resampler at desktop quality (measured against
// libsamplerate and libsoxr: as clean as the best of them at a fraction of libsamplerate's cost,
// and, unlike libsoxr, it never allocates while converting). One stage, interleaved floats.

#include <cstdint>

struct SpeexResamplerState_;

namespace platform {

class VoiceResampler {
  public:
    explicit VoiceResampler(std::uint16_t channels);
    ~VoiceResampler();
    VoiceResampler(const VoiceResampler&) = delete;
    VoiceResampler& operator=(const VoiceResampler&) = delete;

    // Not real-time safe: builds the filter for these rates, or drops it when they are equal
    // (then the voice needs no conversion). Throws std::bad_alloc when out of memory.
    void SetRates(std::uint32_t inRate, std::uint32_t outRate);
    bool Converts() const noexcept { return state_ != nullptr; }

    // Forgets past input, so the next output frame is the next input frame.
    void Restart() noexcept;
    // Consumes up to `inFrames` and produces up to `outFrames`; both become what was done.
    void Process(const float* in, std::uint32_t& inFrames, float* out,
                 std::uint32_t& outFrames) noexcept;
    // About how many input frames make `outFrames` output frames.
    std::uint32_t InputFrames(std::uint32_t outFrames) const noexcept;

  private:
    std::uint16_t channels_;
    std::uint32_t inRate_ = 0;
    std::uint32_t outRate_ = 0;
    SpeexResamplerState_* state_ = nullptr;
};

}  // namespace platform
