#pragma once
// Mixes every registered voice into the output stream's format: the work of the stream's
// callback, kept apart from any audio library so tests can drive it frame by frame.
//
// Render (the stream's thread) allocates nothing, does no I/O, takes no lock and, like all it
// calls, is noexcept; mixer_render_allocation_test counts its allocations. Voices sit in a
// fixed array of atomic slots. Remove takes a voice out and then waits for a grace period:
// until no pass that could still have seen the voice is running, so the caller may free it.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/mixer/MixScratch.h"
#include "platform/mixer/MixerVoice.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/mixer/RecordRing.h"

namespace platform {

class SoftwareMixer {
  public:
    static constexpr std::size_t kMaxVoices = 1024;

    SoftwareMixer();
    SoftwareMixer(const SoftwareMixer&) = delete;
    SoftwareMixer& operator=(const SoftwareMixer&) = delete;

    // Only while no Render runs (the stream is closed or paused): the stream's new format.
    // Like Add, it may rebuild voices' rate converters and throw std::bad_alloc.
    void SetStreamFormat(const PcmFormat& format);
    PcmFormat StreamFormat() const;

    // False when every slot is taken.
    bool Add(MixerVoice& voice);
    // Returns once no pass can touch the voice any more.
    void Remove(MixerVoice& voice);
    // Retires every voice registered now (the stream they played on is gone).
    void RetireAll();
    // Returns once every pass that was running at the call has ended.
    void WaitForGrace() const;

    // Mixes `frames` frames into `out`, interleaved in the stream's format. A sound started
    // at `firstFrameTriggerNs` (MixerVoice::Play) begins at the first frame; one started later
    // begins as many frames later, so that each start comes a fixed delay after its trigger.
    // kStartAtOnce begins every waiting start at the first frame.
    void Render(std::uint8_t* out, std::uint32_t frames,
                std::int64_t firstFrameTriggerNs = kStartAtOnce) noexcept;

    // Every block rendered from now on is also pushed into `tap` (null: none). Returns once
    // no pass can touch the previous tap any more.
    void SetRecordTap(RecordRing* tap);

  private:
    void MixChunk(std::uint32_t frames, std::int64_t firstFrameTriggerNs) noexcept;

    std::array<std::atomic<MixerVoice*>, kMaxVoices> slots_{};
    std::atomic<std::size_t> slotsInUse_{0};  // every occupied slot lies below this
    std::atomic<std::uint64_t> passes_{0};    // odd while a pass runs
    mutable std::mutex controlMutex_;         // between control threads; never in Render
    std::atomic<RecordRing*> tap_{nullptr};
    PcmFormat format_;
    std::array<float, kMixChunkFrames * 2> mix_{};
    MixScratch scratch_;
};

}  // namespace platform
