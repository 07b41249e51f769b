#pragma once
// The positions of a lock-free ring with one writer and one reader, kept apart from the storage
// they index, as JUCE's AbstractFifo keeps them: the owner holds the units, this says where the
// next write and the next read go. Positions count units from the start and only grow, so each
// side can tell how much lies between them and a position also marks a point in the stream.
// Neither side waits for the other or takes a lock: the render pass may be either.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

// Where `first + second` units from a position lie in the storage: `first` units at `start`,
// then `second` units from the storage's beginning.
struct RingSpan {
    std::size_t start = 0;
    std::size_t first = 0;
    std::size_t second = 0;
};

class RingIndices {
  public:
    explicit RingIndices(std::size_t capacity) noexcept : capacity_(capacity) {}
    RingIndices(const RingIndices&) = delete;
    RingIndices& operator=(const RingIndices&) = delete;

    std::size_t Capacity() const noexcept { return capacity_; }

    // Writer: where the next write goes.
    std::uint64_t WriteStart() const noexcept { return write_.load(std::memory_order_relaxed); }
    // Writer: room left for writing.
    std::size_t Free() noexcept;
    // Writer: whether `count` units fit. The reader's position is read afresh only when the one
    // last seen leaves too little room, so a writer that keeps ahead seldom fetches the reader's
    // cache line.
    bool HasRoom(std::size_t count) noexcept;
    // Writer: `count` units written from WriteStart() are the reader's now.
    void FinishWrite(std::size_t count) noexcept;

    // Reader: where the next read starts.
    std::uint64_t ReadStart() const noexcept { return read_.load(std::memory_order_relaxed); }
    // Reader: units written and not yet read.
    std::size_t Readable() const noexcept;
    // Reader: `count` units read from ReadStart() may be written over now.
    void FinishRead(std::size_t count) noexcept;

    // Any thread: the positions as last published by their side.
    std::uint64_t WritePosition() const noexcept { return write_.load(std::memory_order_acquire); }
    std::uint64_t ReadPosition() const noexcept { return read_.load(std::memory_order_acquire); }

    // Where `count` units (at most the capacity) from `position` lie in the storage.
    RingSpan Span(std::uint64_t position, std::size_t count) const noexcept;

  private:
    std::size_t RoomSeen() const noexcept;

    const std::size_t capacity_;
    alignas(64) std::atomic<std::uint64_t> write_{0};
    std::uint64_t writerSeenRead_ = 0;  // the writer's own copy of the reader's position
    alignas(64) std::atomic<std::uint64_t> read_{0};
};

// Copies `data` into byte storage at a span, and out of it.
void CopyIntoRing(std::uint8_t* storage, const RingSpan& span, const void* data) noexcept;
void CopyOutOfRing(const std::uint8_t* storage, const RingSpan& span, void* data) noexcept;

}  // namespace platform
