#pragma once
// The way out of the render pass for a recording: a lock-free ring with one producer (the
// stream's thread, after each rendered block) and one consumer (the recorder's thread).
//
// Each block goes in whole, behind a small header with its frame count and format, so the
// consumer sees where the stream's format changed. A block that does not fit is dropped and
// its frames counted: the render pass never waits for the consumer. Positions (RingIndices)
// count bytes from the ring's creation and only grow, so a position also marks a point in the
// recording.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mixer/PcmFormat.h"
#include "platform/mixer/RingIndices.h"

namespace platform {

class RecordRing {
  public:
    explicit RecordRing(std::size_t capacityBytes);
    RecordRing(const RecordRing&) = delete;
    RecordRing& operator=(const RecordRing&) = delete;

    // Producer: `frames` frames of `format` at `data`, copied in or counted as lost.
    void Push(const std::uint8_t* data, std::uint32_t frames, const PcmFormat& format) noexcept;

    // Consumer: the next block, if any. `bytes` receives its samples (the only allocation, on
    // the consumer's side); `position` is where the block starts.
    struct Block {
        PcmFormat format;
        std::uint32_t frames = 0;
        std::uint64_t position = 0;
    };
    bool Pop(Block* block, std::vector<std::uint8_t>* bytes);

    // Any thread: where the next block will start, and where the consumer reads next.
    std::uint64_t WritePosition() const noexcept;
    std::uint64_t ReadPosition() const noexcept;
    // Any thread: the frames dropped so far because the ring was full.
    std::uint64_t LostFrames() const noexcept;
    std::size_t CapacityBytes() const noexcept { return indices_.Capacity(); }

  private:
    struct Header {
        std::uint32_t frames;
        std::uint32_t rate;
        std::uint16_t channels;
        std::uint16_t bits;
    };

    const std::unique_ptr<std::uint8_t[]> storage_;
    RingIndices indices_;
    alignas(64) std::atomic<std::uint64_t> lostFrames_{0};
};

}  // namespace platform
