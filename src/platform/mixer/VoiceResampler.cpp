/*
 * Holds one speex resampler state, which exists only while the two rates differ. SetRates creates,
 * retunes or drops it; Process hands it straight to the library, so callers check Converts first.
 */
#include "platform/mixer/VoiceResampler.h"

#include <speex/speex_resampler.h>

#include <new>

namespace platform {

VoiceResampler::VoiceResampler(std::uint16_t channels) : channels_(channels) {}

VoiceResampler::~VoiceResampler() {
    if (state_ != nullptr) speex_resampler_destroy(state_);
}

void VoiceResampler::SetRates(std::uint32_t inRate, std::uint32_t outRate) {
    // An unchanged pair returns early, which keeps the filter's history and so does not disturb a
    // voice that is playing.
    if (inRate == inRate_ && outRate == outRate_) return;
    inRate_ = inRate;
    outRate_ = outRate;
    if (inRate == outRate) {
        if (state_ != nullptr) speex_resampler_destroy(state_);
        state_ = nullptr;
        return;
    }
    int error = RESAMPLER_ERR_SUCCESS;
    if (state_ == nullptr) {
        state_ = speex_resampler_init(channels_, inRate, outRate, SPEEX_RESAMPLER_QUALITY_DESKTOP,
                                      &error);
    } else {
        error = speex_resampler_set_rate(state_, inRate, outRate);
    }
    if (state_ == nullptr || error != RESAMPLER_ERR_SUCCESS) throw std::bad_alloc();
    Restart();
}

void VoiceResampler::Restart() noexcept {
    if (state_ == nullptr) return;
    speex_resampler_reset_mem(state_);
    // After a reset the filter's memory is all zeros, and its delay would come out as leading
    // silence; skipping it lines the first output up with the first input.
    speex_resampler_skip_zeros(state_);
}

void VoiceResampler::Process(const float* in, std::uint32_t& inFrames, float* out,
                             std::uint32_t& outFrames) noexcept {
    speex_resampler_process_interleaved_float(state_, in, &inFrames, out, &outFrames);
}

std::uint32_t VoiceResampler::InputFrames(std::uint32_t outFrames) const noexcept {
    // Rounds up and adds one spare frame: 441 frames at 44100 Hz from 22050 Hz need 220.5, so 221
    // and then 222.
    const std::uint64_t scaled = std::uint64_t{outFrames} * inRate_ + outRate_ - 1;
    return static_cast<std::uint32_t>(scaled / outRate_) + 1;
}

}  // namespace platform
