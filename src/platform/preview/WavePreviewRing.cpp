#include "platform/preview/WavePreviewRing.h"

#include <algorithm>

namespace platform {

WavePreviewRing::WavePreviewRing(std::size_t capacity)
    : bytes_(std::make_unique<std::uint8_t[]>(capacity)), indices_(capacity) {}

std::size_t WavePreviewRing::Free() {
    return indices_.Free();
}

void WavePreviewRing::Write(const std::uint8_t* data, std::size_t bytes) {
    CopyIntoRing(bytes_.get(), indices_.Span(indices_.WriteStart(), bytes), data);
    indices_.FinishWrite(bytes);
}

void WavePreviewRing::MarkEnd() {
    ended_.store(true, std::memory_order_release);
}

std::size_t WavePreviewRing::Read(std::uint8_t* out, std::size_t bytes) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(Read(out, bytes)));
    const std::size_t count = std::min(bytes, indices_.Readable());
    CopyOutOfRing(bytes_.get(), indices_.Span(indices_.ReadStart(), count), out);
    indices_.FinishRead(count);
    return count;
}

bool WavePreviewRing::Drained() const noexcept {
    // The end mark is stored after the last write, so once it is seen every write is too.
    if (!ended_.load(std::memory_order_acquire)) return false;
    return indices_.Readable() == 0;
}

}  // namespace platform
