/*
 * Sums the registered voices into float chunks and encodes each chunk as the stream's PCM. Control
 * threads change the slots under controlMutex_, while Render reads them through atomics alone.
 * Render makes passes_ odd on entry and even on exit; Remove and SetRecordTap first store their
 * pointer and then wait on that count. Render reads format_ without the lock, which is why the
 * format may change only between passes.
 */
#include "platform/mixer/SoftwareMixer.h"

#include <algorithm>
#include <thread>

#include "platform/mixer/SampleMath.h"

namespace platform {

SoftwareMixer::SoftwareMixer() : format_{44100, 2, 16} {}

void SoftwareMixer::SetStreamFormat(const PcmFormat& format) {
    std::lock_guard lock(controlMutex_);
    format_ = format;
    for (std::size_t i = 0; i < slotsInUse_.load(std::memory_order_relaxed); ++i) {
        if (MixerVoice* voice = slots_[i].load(std::memory_order_relaxed)) {
            voice->SetStreamRate(format.rate);
        }
    }
}

PcmFormat SoftwareMixer::StreamFormat() const {
    std::lock_guard lock(controlMutex_);
    return format_;
}

bool SoftwareMixer::Add(MixerVoice& voice) {
    std::lock_guard lock(controlMutex_);
    for (std::size_t i = 0; i < kMaxVoices; ++i) {
        if (slots_[i].load(std::memory_order_relaxed) != nullptr) continue;
        // The rate is set before the slot is stored, because a running pass may mix the voice as
        // soon as it sees the pointer.
        voice.SetStreamRate(format_.rate);
        slots_[i].store(&voice, std::memory_order_seq_cst);
        // The bound only ever rises: a removed voice leaves a null slot below it, which the loops
        // skip and a later Add fills again.
        if (i >= slotsInUse_.load(std::memory_order_relaxed)) {
            slotsInUse_.store(i + 1, std::memory_order_release);
        }
        return true;
    }
    return false;
}

void SoftwareMixer::Remove(MixerVoice& voice) {
    {
        std::lock_guard lock(controlMutex_);
        const std::size_t inUse = slotsInUse_.load(std::memory_order_relaxed);
        const auto end = slots_.begin() + static_cast<std::ptrdiff_t>(inUse);
        const auto slot = std::find_if(slots_.begin(), end, [&](const auto& s) {
            return s.load(std::memory_order_relaxed) == &voice;
        });
        if (slot == end) return;
        slot->store(nullptr, std::memory_order_seq_cst);
    }
    // The lock is already released here, so other control threads are not held up while a pass
    // finishes.
    WaitForGrace();
}

void SoftwareMixer::RetireAll() {
    std::lock_guard lock(controlMutex_);
    for (std::size_t i = 0; i < slotsInUse_.load(std::memory_order_relaxed); ++i) {
        if (MixerVoice* voice = slots_[i].load(std::memory_order_relaxed)) voice->Retire();
    }
}

void SoftwareMixer::WaitForGrace() const {
    const std::uint64_t pass = passes_.load(std::memory_order_seq_cst);
    // An even count means no pass is running, and the sequentially consistent order makes any
    // later pass see the pointer stored before this call. From an odd count, say 7, any change
    // will do: 8 means that pass ended, 9 that a newer one began. Called from inside a pass, this
    // would never return.
    if (pass % 2 == 0) return;
    while (passes_.load(std::memory_order_acquire) == pass) std::this_thread::yield();
}

void SoftwareMixer::SetRecordTap(RecordRing* tap) {
    tap_.store(tap, std::memory_order_seq_cst);
    WaitForGrace();
}

void SoftwareMixer::Render(std::uint8_t* out, std::uint32_t frames,
                           std::int64_t firstFrameTriggerNs) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(Render(out, frames, firstFrameTriggerNs)));
    passes_.fetch_add(1, std::memory_order_seq_cst);
    std::uint8_t* const first = out;
    const std::uint32_t frameBytes = format_.FrameBytes();
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t chunk = std::min(frames - done, kMixChunkFrames);
        // Moves the trigger time on by the frames already rendered: at 44100 Hz, 441 frames add
        // 10,000,000 ns. The product is taken in 64 bits, as it outgrows 32 after a few frames.
        const std::int64_t chunkTrigger =
            firstFrameTriggerNs == kStartAtOnce
                ? kStartAtOnce
                : firstFrameTriggerNs + std::int64_t{done} * 1'000'000'000 / format_.rate;
        MixChunk(chunk, chunkTrigger);
        EncodeSamples(mix_.data(), std::size_t{chunk} * format_.channels, format_.bits, out);
        out += std::size_t{chunk} * frameBytes;
        done += chunk;
    }
    // The push comes before the count turns even, so the wait in SetRecordTap covers it too. It
    // passes `first` because `out` has moved to the block's end.
    if (RecordRing* tap = tap_.load(std::memory_order_seq_cst)) tap->Push(first, frames, format_);
    passes_.fetch_add(1, std::memory_order_seq_cst);
}

void SoftwareMixer::MixChunk(std::uint32_t frames, std::int64_t firstFrameTriggerNs) noexcept {
    // Voices add to what is there, so each chunk has to start from silence.
    std::fill_n(mix_.data(), std::size_t{frames} * format_.channels, 0.0f);
    const std::size_t inUse = slotsInUse_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < inUse; ++i) {
        if (MixerVoice* voice = slots_[i].load(std::memory_order_seq_cst)) {
            voice->MixInto(mix_.data(), frames, format_.channels, scratch_, firstFrameTriggerNs);
        }
    }
}

}  // namespace platform
