/*
 * Passes whole blocks of samples, each behind a 12-byte header, through a byte ring between two
 * threads. Push writes both parts and then releases them in one step, so when Pop finds anything
 * readable, it finds a complete block. RingIndices supplies the positions and the ordering between
 * the threads, while the storage and the count of lost frames are kept here.
 */
#include "platform/mixer/RecordRing.h"

#include <cstring>

namespace platform {

RecordRing::RecordRing(std::size_t capacityBytes)
    : storage_(std::make_unique_for_overwrite<std::uint8_t[]>(capacityBytes)),
      indices_(capacityBytes) {
    // Written through once here, so that the render pass never waits for the system to
    // provide a page of it.
    std::memset(storage_.get(), 0, capacityBytes);
}

void RecordRing::Push(const std::uint8_t* data, std::uint32_t frames,
                      const PcmFormat& format) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(Push(data, frames, format)));
    const std::size_t bytes = std::size_t{frames} * format.FrameBytes();
    // Header and samples must fit together: 512 frames of 16-bit stereo need 12 + 2048 = 2060
    // bytes. A block larger than the whole ring is lost even when the ring is empty.
    if (!indices_.HasRoom(sizeof(Header) + bytes)) {
        lostFrames_.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    const std::uint64_t write = indices_.WriteStart();
    const Header header{frames, format.rate, format.channels, format.bits};
    CopyIntoRing(storage_.get(), indices_.Span(write, sizeof(header)), &header);
    CopyIntoRing(storage_.get(), indices_.Span(write + sizeof(header), bytes), data);
    indices_.FinishWrite(sizeof(header) + bytes);
}

bool RecordRing::Pop(Block* block, std::vector<std::uint8_t>* bytes) {
    if (indices_.Readable() == 0) return false;
    const std::uint64_t read = indices_.ReadStart();
    Header header;
    CopyOutOfRing(storage_.get(), indices_.Span(read, sizeof(header)), &header);
    block->format = PcmFormat{header.rate, header.channels, header.bits};
    block->frames = header.frames;
    block->position = read;
    // If this throws, FinishRead has not run yet, so the block stays in the ring for the next Pop.
    bytes->resize(std::size_t{header.frames} * block->format.FrameBytes());
    CopyOutOfRing(storage_.get(), indices_.Span(read + sizeof(header), bytes->size()),
                  bytes->data());
    indices_.FinishRead(sizeof(header) + bytes->size());
    return true;
}

std::uint64_t RecordRing::WritePosition() const noexcept {
    return indices_.WritePosition();
}

std::uint64_t RecordRing::ReadPosition() const noexcept {
    return indices_.ReadPosition();
}

std::uint64_t RecordRing::LostFrames() const noexcept {
    return lostFrames_.load(std::memory_order_relaxed);
}

}  // namespace platform
