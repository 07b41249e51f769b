#pragma once
// The mixer's view of one secondary buffer: its ring, play state, cursor and gains.
//
// Two sides share it without a lock. The control side (the buffer's owner, one thread at a
// time) posts requests: play, stop, move the cursor. The render side (the mixer's pass)
// applies the newest request at the start of a pass, reads the ring and publishes the cursor.
// Requests and the cursor travel as single atomic words; ring bytes written by the control
// side before a request are visible to the render side once it sees the request.
//
// When a request interrupts a sound that is playing (a stop, or a jump of the cursor), the
// sound is not cut: the control side copies the frames just ahead of the cursor into a tail,
// and the render side plays on from that copy for kFadeOutMs, fading to silence, while the
// ring is free to be rewritten and the voice to start over.
//
// A start carries the moment it was asked for (its trigger). The stream tells each pass which
// trigger moment its first frame answers to; the voice then starts at the frame that answers to
// its own trigger, so every start comes a fixed delay after its trigger, whatever the moment
// within the stream's block. The cursor does not move before that frame.

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/mixer/MixScratch.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/mixer/SoundGain.h"
#include "platform/mixer/VoiceLane.h"
#include "platform/mixer/VoiceResampler.h"

namespace platform {

// Length of the fade that replaces a cut when a playing sound is stopped or moved.
constexpr std::uint32_t kFadeOutMs = 5;

// The trigger of a start that has no moment of its own: it begins with the next pass.
constexpr std::int64_t kUntimed = std::numeric_limits<std::int64_t>::min();
// The trigger moment of a pass that starts every sound at its first frame.
constexpr std::int64_t kStartAtOnce = std::numeric_limits<std::int64_t>::max();
// A start is never held back longer than this, whatever the clocks say.
constexpr std::uint32_t kMaxStartDelayMs = 100;

class MixerVoice {
  public:
    // Not real-time safe: allocates the tail and the resamplers. `ring` holds `ringFrames`
    // frames of `format` and outlives the voice.
    MixerVoice(const PcmFormat& format, const std::uint8_t* ring, std::uint32_t ringFrames,
               std::uint32_t streamRate);
    MixerVoice(const MixerVoice&) = delete;
    MixerVoice& operator=(const MixerVoice&) = delete;

    // Control side, one thread at a time.
    // `triggerNs`: when the start was asked for, on the active clock's NowNs timeline.
    // `hitGain` scales this start's sound on top of the voice's gains (a soft strike of a pad);
    // a restarted sound's tail keeps the gain of the strike that started it.
    void Play(bool looping, std::int64_t triggerNs = kUntimed, float hitGain = 1.0f);
    void Stop();
    void SetPosition(std::uint32_t frame);
    std::uint32_t Position() const;
    bool Playing() const;
    void SetGains(StereoGains gains);
    // Makes ring bytes written since the last call visible to the render side.
    void PublishRing() { ringWrites_.fetch_add(1, std::memory_order_release); }
    // A retired voice is never rendered again (its device's stream was lost).
    void Retire() { retired_.store(true, std::memory_order_relaxed); }
    bool Retired() const noexcept { return retired_.load(std::memory_order_relaxed); }
    // Where the last start's first frame fell on the stream's trigger timeline: the trigger
    // moment its frame answers to; kUntimed while there was none, or it was not timed.
    std::int64_t LastStartNs() const { return lastStartNs_.load(std::memory_order_acquire); }
    // Only while no pass runs: the stream changed its rate.
    void SetStreamRate(std::uint32_t streamRate);

    // Render side: adds `frames` (at most kMixChunkFrames) frames into `mix`. A start whose
    // trigger is `firstFrameTriggerNs` begins at the first of them, a later one further on.
    void MixInto(float* mix, std::uint32_t frames, std::uint16_t mixChannels, MixScratch& scratch,
                 std::int64_t firstFrameTriggerNs = kStartAtOnce) noexcept;

  private:
    static constexpr std::uint32_t kKeepPosition = 0xFFFFFFFFu;

    // A request of the control side, or (as published) the state the render side applied.
    struct State {
        std::uint32_t generation = 0;
        bool playing = false;
        bool looping = true;
        std::uint32_t position = 0;  // kKeepPosition in a request: where the voice is
    };
    static std::uint64_t Pack(const State& state) noexcept;
    static State Unpack(std::uint64_t word) noexcept;

    enum TailState : int { kTailFree, kTailReady, kTailFading };

    // Control side.
    State NextRequest() const;
    void Post(const State& request);
    void CaptureTail();
    // Render side.
    void Apply(const State& request, std::int64_t firstFrameTriggerNs) noexcept;
    std::uint32_t StartDelay(std::int64_t firstFrameTriggerNs) noexcept;
    bool StartFade() noexcept;
    void MixFade(float* mix, std::uint32_t frames, std::uint16_t mixChannels, StereoGains gains,
                 MixScratch& scratch) noexcept;
    void MixMain(float* mix, std::uint32_t frames, std::uint16_t mixChannels, StereoGains gains,
                 MixScratch& scratch) noexcept;
    FrameSource RingSource(bool looping) const noexcept { return {ring_, ringFrames_, looping}; }
    VoiceResampler& SpareResampler() noexcept;

    const PcmFormat format_;
    const std::uint8_t* const ring_;
    const std::uint32_t ringFrames_;

    std::atomic<std::uint64_t> request_;
    std::atomic<std::uint64_t> published_;
    std::atomic<float> gainLeft_{1.0f};
    std::atomic<float> gainRight_{1.0f};
    std::atomic<bool> retired_{false};
    std::atomic<std::uint32_t> ringWrites_{0};
    std::atomic<std::int64_t> triggerNs_{kUntimed};  // of the newest request
    std::atomic<float> hitGain_{1.0f};               // of the newest start
    std::atomic<std::int64_t> lastStartNs_{kUntimed};

    // The tail: written by the control side while free, read by the render side once ready.
    std::vector<std::uint8_t> tail_;
    std::uint32_t tailFrames_;
    std::uint32_t tailStart_ = 0;
    std::atomic<int> tailState_{kTailFree};

    // Control side only.
    State lastRequest_;

    // Render side only (and SetStreamRate while nothing renders).
    VoiceResampler resamplerA_;
    VoiceResampler resamplerB_;
    VoiceLane main_;
    VoiceLane fade_;
    State applied_;
    std::uint32_t fadeFrames_ = 1;
    std::uint32_t fadeLeft_ = 0;
    std::uint32_t streamRate_ = 1;
    std::uint32_t startDelay_ = 0;  // silent frames before the main lane's sound begins
    float mainHitGain_ = 1.0f;      // of the strike the main lane plays
    float fadeHitGain_ = 1.0f;      // of the strike whose tail fades
};

}  // namespace platform
