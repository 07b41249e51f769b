/*
 * Holds the tuning and the output statistics that the streams of the process share. Streams read
 * the tuning as they open, then report underflows and buffer sizes from their own threads through
 * atomics, without locks or allocation. Underflows and buffer requests also go into a fixed event
 * log, which OutputEvents copies out while writers may still be adding to it.
 */
#include "platform/output/StreamBackend.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/system/Clock.h"

namespace platform {

namespace {

constexpr std::uint32_t kMinTunedFrames = 32;
constexpr std::uint32_t kMaxTunedFrames = 8192;
constexpr std::uint32_t kMinTunedBlock = 16;
constexpr std::uint32_t kMaxTunedBlock = 1024;

// Set before any stream opens (a benchmark's start), read when streams open.
OutputTuning tuning;

std::atomic<std::uint64_t> underflows{0};
std::atomic<std::uint32_t> bufferFramesReached{0};
std::atomic<std::uint32_t> bufferUs{0};

// Written by the streams' threads, read while they may still write: a slot counts once its
// moment is stored.
struct EventSlot {
    // 0 marks a slot not yet written, so the reader can tell a claimed slot from a finished one.
    std::atomic<std::int64_t> ns{0};
    std::atomic<OutputEventKind> kind{OutputEventKind::Underflow};
    std::atomic<std::uint32_t> frames{0};
    std::atomic<std::int64_t> callPauseNs{0};
};
std::array<EventSlot, kOutputEventsKept> events;
std::atomic<std::size_t> eventsClaimed{0};

void NoteEvent(OutputEventKind kind, std::uint32_t frames, std::int64_t callPauseNs) noexcept {
    // The add gives each writer a slot of its own, so two threads never fill the same one. The
    // counter runs on past the end of the array, and events beyond it are dropped, keeping the
    // earliest.
    const std::size_t index = eventsClaimed.fetch_add(1, std::memory_order_relaxed);
    if (index >= events.size()) return;
    EventSlot& slot = events[index];
    slot.kind.store(kind, std::memory_order_relaxed);
    slot.frames.store(frames, std::memory_order_relaxed);
    slot.callPauseNs.store(callPauseNs, std::memory_order_relaxed);
    // Stored last, with release: a reader that sees this moment also sees the three fields written
    // before it.
    slot.ns.store(SteadyNowNs(), std::memory_order_release);
}

}  // namespace

const char* OutputPathName(OutputPath path) {
    switch (path) {
        case OutputPath::Sdl:
            return "SDL";
        case OutputPath::PulseAudio:
            return "its own PulseAudio stream";
        case OutputPath::PipeWire:
            return "its own PipeWire stream";
        case OutputPath::Chosen:
            break;
    }
    // Reached by Chosen, and by a value outside the enum; with no default label, compilers can
    // warn when a new path is left out.
    return "the path of its own choice";
}

void SetOutputTuning(const OutputTuning& newTuning) {
    tuning = newTuning;
    // 0 means untuned and must stay 0; clamping it would turn it into the smallest size. Otherwise
    // 20 becomes 32 and 10000 becomes 8192.
    if (tuning.bufferFrames != 0) {
        tuning.bufferFrames = std::clamp(tuning.bufferFrames, kMinTunedFrames, kMaxTunedFrames);
    }
    if (tuning.blockFrames != 0) {
        tuning.blockFrames = std::clamp(tuning.blockFrames, kMinTunedBlock, kMaxTunedBlock);
    }
}

const OutputTuning& CurrentOutputTuning() {
    return tuning;
}

std::uint32_t OutputBufferFrames(std::uint32_t defaultFrames) {
    return tuning.bufferFrames != 0 ? tuning.bufferFrames : defaultFrames;
}

std::uint32_t OutputBlockFrames(std::uint32_t defaultFrames) {
    return tuning.blockFrames != 0 ? tuning.blockFrames : defaultFrames;
}

std::uint64_t OutputUnderflows() noexcept {
    return underflows.load(std::memory_order_relaxed);
}

void CountOutputUnderflow(std::uint32_t bufferFrames, std::int64_t callPauseNs) noexcept {
    underflows.fetch_add(1, std::memory_order_relaxed);
    NoteEvent(OutputEventKind::Underflow, bufferFrames, callPauseNs);
}

std::uint32_t OutputBufferFramesReached() noexcept {
    return bufferFramesReached.load(std::memory_order_relaxed);
}

void RecordOutputBufferFrames(std::uint32_t frames) noexcept {
    // Logged even when the size is below the maximum, so the log shows buffers shrinking as well
    // as growing.
    NoteEvent(OutputEventKind::BufferAsked, frames, 0);
    std::uint32_t reached = bufferFramesReached.load(std::memory_order_relaxed);
    // A failed exchange reloads reached, so the loop ends once this size is stored or another
    // thread has stored one at least as large.
    while (frames > reached &&
           !bufferFramesReached.compare_exchange_weak(reached, frames, std::memory_order_relaxed)) {
    }
}

std::uint32_t OutputBufferUs() noexcept {
    return bufferUs.load(std::memory_order_relaxed);
}

void NoteOutputBuffer(std::uint32_t frames, std::uint32_t rate) noexcept {
    if (rate == 0) return;
    // 384 frames at 48000 Hz give 8000 microseconds. The product is taken in 64 bits because it
    // passes 32 bits from 4295 frames on.
    bufferUs.store(static_cast<std::uint32_t>(std::uint64_t{frames} * 1'000'000 / rate),
                   std::memory_order_relaxed);
}

std::vector<OutputEvent> OutputEvents() {
    // The claim counter can exceed the array, so it is capped before it serves as an index limit.
    const std::size_t count =
        std::min(eventsClaimed.load(std::memory_order_relaxed), events.size());
    std::vector<OutputEvent> noted;
    for (std::size_t i = 0; i < count; ++i) {
        // Pairs with the release store in NoteEvent, which makes the relaxed loads below read the
        // finished event. Events come out in the order their slots were claimed.
        const std::int64_t ns = events[i].ns.load(std::memory_order_acquire);
        if (ns == 0) continue;  // claimed, not yet written
        noted.push_back({ns, events[i].kind.load(std::memory_order_relaxed),
                         events[i].frames.load(std::memory_order_relaxed),
                         events[i].callPauseNs.load(std::memory_order_relaxed)});
    }
    return noted;
}

}  // namespace platform
