#include "platform/mixer/RecordRing.h"

#include <algorithm>
#include <cstring>

namespace platform {

RecordRing::RecordRing(std::size_t capacityBytes)
    : capacity_(capacityBytes),
      storage_(std::make_unique_for_overwrite<std::uint8_t[]>(capacityBytes)) {
    // Written through once here, so that the render pass never waits for the system to
    // provide a page of it.
    std::memset(storage_.get(), 0, capacity_);
}

void RecordRing::Push(const std::uint8_t* data, std::uint32_t frames,
                      const PcmFormat& format) noexcept {
    const std::size_t bytes = std::size_t{frames} * format.FrameBytes();
    const std::uint64_t write = writePosition_.load(std::memory_order_relaxed);
    const std::size_t needed = sizeof(Header) + bytes;
    // The consumer's position is read again only when the one last seen leaves too little room:
    // reading it at every block would fetch its cache line from the consumer's core each time.
    if (capacity_ - (write - producerSeenRead_) < needed) {
        producerSeenRead_ = readPosition_.load(std::memory_order_acquire);
    }
    if (capacity_ - (write - producerSeenRead_) < needed) {
        lostFrames_.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    const Header header{frames, format.rate, format.channels, format.bits};
    CopyIn(write, &header, sizeof(header));
    CopyIn(write + sizeof(header), data, bytes);
    writePosition_.store(write + sizeof(header) + bytes, std::memory_order_release);
}

bool RecordRing::Pop(Block* block, std::vector<std::uint8_t>* bytes) {
    const std::uint64_t read = readPosition_.load(std::memory_order_relaxed);
    if (writePosition_.load(std::memory_order_acquire) == read) return false;
    Header header;
    CopyOut(read, &header, sizeof(header));
    block->format = PcmFormat{header.rate, header.channels, header.bits};
    block->frames = header.frames;
    block->position = read;
    bytes->resize(std::size_t{header.frames} * block->format.FrameBytes());
    CopyOut(read + sizeof(header), bytes->data(), bytes->size());
    readPosition_.store(read + sizeof(header) + bytes->size(), std::memory_order_release);
    return true;
}

std::uint64_t RecordRing::WritePosition() const noexcept {
    return writePosition_.load(std::memory_order_acquire);
}

std::uint64_t RecordRing::ReadPosition() const noexcept {
    return readPosition_.load(std::memory_order_acquire);
}

std::uint64_t RecordRing::LostFrames() const noexcept {
    return lostFrames_.load(std::memory_order_relaxed);
}

void RecordRing::CopyIn(std::uint64_t position, const void* data, std::size_t size) noexcept {
    const std::size_t start = position % capacity_;
    const std::size_t first = std::min(size, capacity_ - start);
    std::memcpy(storage_.get() + start, data, first);
    std::memcpy(storage_.get(), static_cast<const std::uint8_t*>(data) + first, size - first);
}

void RecordRing::CopyOut(std::uint64_t position, void* data, std::size_t size) const noexcept {
    const std::size_t start = position % capacity_;
    const std::size_t first = std::min(size, capacity_ - start);
    std::memcpy(data, storage_.get() + start, first);
    std::memcpy(static_cast<std::uint8_t*>(data) + first, storage_.get(), size - first);
}

}  // namespace platform
