#include "platform/output/StreamBackend.h"

#include <algorithm>
#include <atomic>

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
    return "the path of its own choice";
}

void SetOutputTuning(const OutputTuning& newTuning) {
    tuning = newTuning;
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

void CountOutputUnderflow() noexcept {
    underflows.fetch_add(1, std::memory_order_relaxed);
}

std::uint32_t OutputBufferFramesReached() noexcept {
    return bufferFramesReached.load(std::memory_order_relaxed);
}

void RecordOutputBufferFrames(std::uint32_t frames) noexcept {
    std::uint32_t reached = bufferFramesReached.load(std::memory_order_relaxed);
    while (frames > reached &&
           !bufferFramesReached.compare_exchange_weak(reached, frames, std::memory_order_relaxed)) {
    }
}

}  // namespace platform
