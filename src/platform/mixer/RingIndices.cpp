/*
 * Keeps the growing byte positions of a ring with one writer and one reader, and splits copies at
 * the ring's end. The writer calls HasRoom, copies, then calls FinishWrite; the reader checks
 * Readable, copies, then calls FinishRead. Each Finish call releases bytes to the other thread, so
 * it has to come after the copy.
 */
#include "platform/mixer/RingIndices.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::size_t RingIndices::Free() noexcept {
    writerSeenRead_ = read_.load(std::memory_order_acquire);
    return RoomSeen();
}

bool RingIndices::HasRoom(std::size_t count) noexcept {
    // The remembered read position can be old but never ahead, so the room it shows is never too
    // large. The reader's index is loaded again just when that room is not enough.
    if (RoomSeen() >= count) return true;
    return Free() >= count;
}

void RingIndices::FinishWrite(std::size_t count) noexcept {
    write_.store(write_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

std::size_t RingIndices::Readable() const noexcept {
    return static_cast<std::size_t>(write_.load(std::memory_order_acquire) -
                                    read_.load(std::memory_order_relaxed));
}

void RingIndices::FinishRead(std::size_t count) noexcept {
    read_.store(read_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

RingSpan RingIndices::Span(std::uint64_t position, std::size_t count) const noexcept {
    const auto start = static_cast<std::size_t>(position % capacity_);
    // With a capacity of 100, 12 bytes at position 195 become 5 at offset 95 and 7 at offset 0.
    // The count must not exceed the capacity.
    const std::size_t first = std::min(count, capacity_ - start);
    return {start, first, count - first};
}

std::size_t RingIndices::RoomSeen() const noexcept {
    return capacity_ -
           static_cast<std::size_t>(write_.load(std::memory_order_relaxed) - writerSeenRead_);
}

void CopyIntoRing(std::uint8_t* storage, const RingSpan& span, const void* data) noexcept {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::memcpy(storage + span.start, bytes, span.first);
    std::memcpy(storage, bytes + span.first, span.second);
}

void CopyOutOfRing(const std::uint8_t* storage, const RingSpan& span, void* data) noexcept {
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::memcpy(bytes, storage + span.start, span.first);
    std::memcpy(bytes + span.first, storage, span.second);
}

}  // namespace platform
