/*
 * Reads PCM frames from a source and gives them out as floats at the stream's rate. Start or
 * Continue has to supply a source and a resampler before Render yields anything. Render repeats
 * Copy or Convert, each taking one unbroken run of the source, and both move on through Advance,
 * which wraps the position and decides whether the lane stays active.
 */
#include "platform/mixer/VoiceLane.h"

#include <algorithm>

#include "platform/mixer/SampleMath.h"

namespace platform {

void VoiceLane::Start(const FrameSource& source, std::uint32_t position,
                      VoiceResampler& resampler) noexcept {
    resampler.Restart();
    Continue(source, position, resampler);
}

void VoiceLane::Continue(const FrameSource& source, std::uint32_t position,
                         VoiceResampler& resampler) noexcept {
    source_ = source;
    position_ = position;
    resampler_ = &resampler;
    // An empty source or a position at its end leaves the lane inactive. While it is active the
    // position lies below the frame count, so the unsigned subtraction in ContiguousFrames cannot
    // wrap.
    active_ = position < source.frames;
}

std::uint32_t VoiceLane::Render(float* out, std::uint32_t frames, MixScratch& scratch) noexcept {
    std::uint32_t produced = 0;
    while (active_ && produced < frames) {
        const std::uint32_t before = position_;
        float* const at = out + std::size_t{produced} * format_.channels;
        // One step stops at the source's end: a looping source of 100 frames, read from 90 for 30
        // frames without conversion, takes 10 and then 20.
        const std::uint32_t step = resampler_->Converts() ? Convert(at, frames - produced, scratch)
                                                          : Copy(at, frames - produced);
        produced += step;
        // A resampler that neither took input nor gave output would spin here forever.
        if (step == 0 && before == position_) break;
    }
    return produced;
}

std::uint32_t VoiceLane::Copy(float* out, std::uint32_t frames) noexcept {
    const std::uint32_t count = std::min(frames, ContiguousFrames());
    DecodeSamples(source_.bytes + std::size_t{position_} * format_.FrameBytes(), format_.bits,
                  std::size_t{count} * format_.channels, out);
    Advance(count);
    return count;
}

std::uint32_t VoiceLane::Convert(float* out, std::uint32_t frames, MixScratch& scratch) noexcept {
    std::uint32_t taken =
        std::min({resampler_->InputFrames(frames), ContiguousFrames(), kDecodeChunkFrames});
    DecodeSamples(source_.bytes + std::size_t{position_} * format_.FrameBytes(), format_.bits,
                  std::size_t{taken} * format_.channels, scratch.decoded.data());
    std::uint32_t made = frames;
    // Both counts go in as limits and come back as what was done, so the position moves only past
    // input really taken.
    resampler_->Process(scratch.decoded.data(), taken, out, made);
    Advance(taken);
    return made;
}

void VoiceLane::Advance(std::uint32_t frames) noexcept {
    position_ += frames;
    if (position_ < source_.frames) return;
    // The resampler is not restarted here, so its filter runs on across the seam of a loop.
    position_ = 0;
    active_ = source_.loops;
}

}  // namespace platform
