/*
 * Plays one ring of samples into a mix, steered by requests from another thread. Each request
 * builds on the one before, raises the generation and travels in one atomic word; MixInto applies
 * the newest, mixes the fade and main lanes, and publishes its state under that generation. Until
 * the generations match, Position and Playing answer from the request. The tail changes hands
 * through tailState_: CaptureTail fills it while free, Apply starts a fade from it or frees it,
 * and MixFade frees it at the end.
 */
#include "platform/mixer/MixerVoice.h"

#include <algorithm>

#include "platform/mixer/SampleMath.h"

namespace platform {

namespace {

// The tail covers the fade plus whatever the render side may play between the copy and the
// pass that applies the request.
constexpr std::uint32_t kTailMs = 100;
constexpr std::uint32_t kGenerationMask = 0x3FFFFFFFu;

std::uint32_t TailFrames(const PcmFormat& format) {
    return std::max(1u, format.rate * kTailMs / 1000);
}

}  // namespace

MixerVoice::MixerVoice(const PcmFormat& format, const std::uint8_t* ring, std::uint32_t ringFrames,
                       std::uint32_t streamRate)
    : format_(format),
      ring_(ring),
      ringFrames_(ringFrames),
      request_(Pack(State{})),
      published_(Pack(State{})),
      tail_(std::size_t{TailFrames(format)} * format.FrameBytes()),
      tailFrames_(TailFrames(format)),
      resamplerA_(format.channels),
      resamplerB_(format.channels),
      main_(format),
      fade_(format) {
    SetStreamRate(streamRate);
}

// The generation takes the top 30 bits, playing bit 33, looping bit 32 and the position the low
// 32: generation 1, playing, looping, frame 5 gives 0x700000005.
std::uint64_t MixerVoice::Pack(const State& state) noexcept {
    return (std::uint64_t{state.generation & kGenerationMask} << 34) |
           (std::uint64_t{state.playing} << 33) | (std::uint64_t{state.looping} << 32) |
           state.position;
}

MixerVoice::State MixerVoice::Unpack(std::uint64_t word) noexcept {
    return {static_cast<std::uint32_t>(word >> 34), ((word >> 33) & 1u) != 0,
            ((word >> 32) & 1u) != 0, static_cast<std::uint32_t>(word)};
}

// ---- control side ----

void MixerVoice::Play(bool looping, std::int64_t triggerNs, float hitGain) {
    if (Playing() && lastRequest_.looping == looping) return;
    State next = NextRequest();
    next.playing = true;
    next.looping = looping;
    triggerNs_.store(triggerNs, std::memory_order_relaxed);
    hitGain_.store(hitGain, std::memory_order_relaxed);
    Post(next);
}

void MixerVoice::Stop() {
    if (!Playing()) return;
    // Copied before the request is posted: the owner may rewrite the ring once this returns, and
    // the pass looks for a ready tail when it applies the stop.
    CaptureTail();
    State next = NextRequest();
    next.playing = false;
    triggerNs_.store(kUntimed, std::memory_order_relaxed);
    Post(next);
}

void MixerVoice::SetPosition(std::uint32_t frame) {
    if (Playing()) CaptureTail();
    State next = NextRequest();
    next.position = frame;
    // A jump has no trigger of its own, but hitGain_ stays, so a playing sound goes on with its
    // strike's gain.
    triggerNs_.store(kUntimed, std::memory_order_relaxed);
    Post(next);
}

std::uint32_t MixerVoice::Position() const {
    const State applied = Unpack(published_.load(std::memory_order_acquire));
    if (applied.generation == lastRequest_.generation) return applied.position;
    return lastRequest_.position != kKeepPosition ? lastRequest_.position : applied.position;
}

bool MixerVoice::Playing() const {
    const State applied = Unpack(published_.load(std::memory_order_acquire));
    return applied.generation == lastRequest_.generation ? applied.playing : lastRequest_.playing;
}

void MixerVoice::SetGains(StereoGains gains) {
    gainLeft_.store(gains.left, std::memory_order_relaxed);
    gainRight_.store(gains.right, std::memory_order_relaxed);
}

void MixerVoice::SetStreamRate(std::uint32_t streamRate) {
    resamplerA_.SetRates(format_.rate, streamRate);
    resamplerB_.SetRates(format_.rate, streamRate);
    fadeFrames_ = std::max(1u, streamRate * kFadeOutMs / 1000);
    streamRate_ = std::max(1u, streamRate);
}

// Starts from the last request, not the applied state, so requests posted between two passes add
// up: SetPosition(0) and then Play still starts at frame 0. Playing is asked afresh because a
// sound may have ended by itself.
MixerVoice::State MixerVoice::NextRequest() const {
    State next = lastRequest_;
    next.generation = (lastRequest_.generation + 1) & kGenerationMask;
    next.playing = Playing();
    // Once the render side has applied the last request, the voice is wherever it got to.
    const State applied = Unpack(published_.load(std::memory_order_acquire));
    if (applied.generation == lastRequest_.generation) next.position = kKeepPosition;
    return next;
}

void MixerVoice::Post(const State& request) {
    lastRequest_ = request;
    request_.store(Pack(request), std::memory_order_seq_cst);
}

void MixerVoice::CaptureTail() {
    const State applied = Unpack(published_.load(std::memory_order_acquire));
    // A fade still playing keeps its tail; the new interruption is then a plain cut.
    if (!applied.playing || tailState_.load(std::memory_order_acquire) != kTailFree) return;
    const std::uint32_t frameBytes = format_.FrameBytes();
    std::uint32_t from = applied.position;
    for (std::uint32_t copied = 0; copied < tailFrames_;) {
        // Each piece stops at the ring's end: with a ring of 10000 frames, a cursor at 8000 and a
        // tail of 4410, it copies 2000, then 2410 from frame 0. A ring shorter than the tail is
        // gone round more than once.
        const std::uint32_t count = std::min(tailFrames_ - copied, ringFrames_ - from);
        std::copy_n(ring_ + std::size_t{from} * frameBytes, std::size_t{count} * frameBytes,
                    tail_.data() + std::size_t{copied} * frameBytes);
        copied += count;
        from = (from + count) % ringFrames_;
    }
    tailStart_ = applied.position;
    tailState_.store(kTailReady, std::memory_order_release);
}

// ---- render side ----

void MixerVoice::MixInto(float* mix, std::uint32_t frames, std::uint16_t mixChannels,
                         MixScratch& scratch, std::int64_t firstFrameTriggerNs) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(MixInto(mix, frames, mixChannels, scratch, firstFrameTriggerNs)));
    // A retired voice publishes nothing more, so later requests stay pending and Playing answers
    // from them.
    if (Retired()) return;
    // Pairs with PublishRing: the ring bytes written before it are now visible here.
    static_cast<void>(ringWrites_.load(std::memory_order_acquire));
    const State request = Unpack(request_.load(std::memory_order_seq_cst));
    if (request.generation != applied_.generation) Apply(request, firstFrameTriggerNs);
    const StereoGains gains{gainLeft_.load(std::memory_order_relaxed),
                            gainRight_.load(std::memory_order_relaxed)};
    if (fade_.Active())
        MixFade(mix, frames, mixChannels, ScaledGains(gains, fadeHitGain_), scratch);
    if (applied_.playing)
        MixMain(mix, frames, mixChannels, ScaledGains(gains, mainHitGain_), scratch);
    State published = applied_;
    published.position = main_.Position();
    published_.store(Pack(published), std::memory_order_release);
}

void MixerVoice::Apply(const State& request, std::int64_t firstFrameTriggerNs) noexcept {
    const bool moved = request.position != kKeepPosition;
    const bool interrupted = applied_.playing && (!request.playing || moved);
    if (tailState_.load(std::memory_order_acquire) == kTailReady) {
        // The fade has to start before main_ is stopped or restarted below, because StartFade
        // takes the cursor and the resampler from it. Without an interruption, as when a Stop and
        // a Play both fall between two passes, the tail is not needed and is freed.
        if (interrupted && StartFade()) {
            fadeHitGain_ = mainHitGain_;
            tailState_.store(kTailFading, std::memory_order_relaxed);
        } else {
            tailState_.store(kTailFree, std::memory_order_release);
        }
    }
    const std::uint32_t position = moved ? request.position : main_.Position();
    if (!request.playing) {
        main_.StopAt(position);
        startDelay_ = 0;
    } else if (interrupted || !applied_.playing) {
        main_.Start(RingSource(request.looping), position, SpareResampler());
        startDelay_ = StartDelay(firstFrameTriggerNs);
        // Pairs with the request's store, as the trigger does.
        mainHitGain_ = hitGain_.load(std::memory_order_relaxed);
    } else {
        // Already playing and not moved: the sound runs on with its old hit gain and no new delay.
        main_.SetLooping(request.looping);
    }
    applied_ = request;
    applied_.playing = main_.Active();
}

std::uint32_t MixerVoice::StartDelay(std::int64_t firstFrameTriggerNs) noexcept {
    // Pairs with the request's store: the trigger stored before it is visible here.
    const std::int64_t trigger = triggerNs_.load(std::memory_order_relaxed);
    // Both sentinels are extreme int64 values, kept out of the subtraction below because they
    // could overflow it.
    if (trigger == kUntimed || firstFrameTriggerNs == kStartAtOnce) {
        lastStartNs_.store(kUntimed, std::memory_order_release);
        return 0;
    }
    constexpr std::int64_t kLimitNs = std::int64_t{kMaxStartDelayMs} * 1'000'000;
    // A trigger already past starts at once. At 48000 frames a second, one 2 ms ahead gives 96
    // frames.
    const std::int64_t ahead = std::clamp(trigger - firstFrameTriggerNs, std::int64_t{0}, kLimitNs);
    // Rounded to the nearest frame.
    const auto frames =
        static_cast<std::uint32_t>((ahead * streamRate_ + 500'000'000) / 1'000'000'000);
    lastStartNs_.store(firstFrameTriggerNs + std::int64_t{frames} * 1'000'000'000 / streamRate_,
                       std::memory_order_release);
    return frames;
}

bool MixerVoice::StartFade() noexcept {
    // Passes may have moved the cursor since the tail was copied. Adding ringFrames_ keeps the
    // difference from going below zero: in a ring of 1000 frames, a tail from 900 and a cursor at
    // 50 give an offset of 150. At or past the tail's end nothing is left to fade, and the sound
    // is cut.
    const std::uint32_t offset = (main_.Position() + ringFrames_ - tailStart_) % ringFrames_;
    if (offset >= tailFrames_) return false;
    fade_.Continue({tail_.data(), tailFrames_, false}, offset, *main_.Resampler());
    fadeLeft_ = fadeFrames_;
    return true;
}

VoiceResampler& MixerVoice::SpareResampler() noexcept {
    // A fade goes on with the resampler main_ was using, so a restart takes the other one; sharing
    // it would mix up the state of two sounds.
    const bool fadeUsesA = fade_.Active() && fade_.Resampler() == &resamplerA_;
    return fadeUsesA ? resamplerB_ : resamplerA_;
}

void MixerVoice::MixFade(float* mix, std::uint32_t frames, std::uint16_t mixChannels,
                         StereoGains gains, MixScratch& scratch) noexcept {
    const std::uint32_t count = std::min(frames, fadeLeft_);
    const std::uint32_t made = fade_.Render(scratch.voice.data(), count, scratch);
    const float step = 1.0f / static_cast<float>(fadeFrames_);
    // The ramp resumes from fadeLeft_, so it falls evenly across passes: with 140 of 240 frames
    // left it starts at about 0.58.
    ApplyRamp(scratch.voice.data(), format_.channels, made, static_cast<float>(fadeLeft_) * step,
              -step);
    AccumulateFrames(scratch.voice.data(), format_.channels, mix, mixChannels, made, gains);
    fadeLeft_ -= count;
    // A tail that runs out ends the fade early. The lane stops before the release, after which
    // CaptureTail may overwrite the bytes it was reading.
    if (fadeLeft_ == 0 || made < count) {
        fade_.StopAt(0);
        tailState_.store(kTailFree, std::memory_order_release);
    }
}

void MixerVoice::MixMain(float* mix, std::uint32_t frames, std::uint16_t mixChannels,
                         StereoGains gains, MixScratch& scratch) noexcept {
    // A delay may span passes: 600 frames with passes of 512 leave the first one silent, then come
    // 88 silent frames and 424 of sound.
    const std::uint32_t silent = std::min(startDelay_, frames);
    startDelay_ -= silent;
    const std::uint32_t made = main_.Render(scratch.voice.data(), frames - silent, scratch);
    AccumulateFrames(scratch.voice.data(), format_.channels,
                     mix + std::size_t{silent} * mixChannels, mixChannels, made, gains);
    // MixInto publishes this at the end of the pass, which is how Playing learns that a sound
    // ended by itself.
    if (!main_.Active()) applied_.playing = false;
}

}  // namespace platform
