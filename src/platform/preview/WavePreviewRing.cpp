#include "platform/preview/WavePreviewRing.h"

#include <algorithm>

namespace platform {

WavePreviewRing::WavePreviewRing(std::size_t capacity)
    : capacity_(capacity), bytes_(std::make_unique<std::uint8_t[]>(capacity)) {}

std::size_t WavePreviewRing::Free() const {
    const std::uint64_t held =
        written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire);
    return capacity_ - static_cast<std::size_t>(held);
}

void WavePreviewRing::Write(const std::uint8_t* data, std::size_t bytes) {
    const std::uint64_t written = written_.load(std::memory_order_relaxed);
    const std::size_t at = static_cast<std::size_t>(written % capacity_);
    const std::size_t first = std::min(bytes, capacity_ - at);
    std::copy_n(data, first, bytes_.get() + at);
    std::copy_n(data + first, bytes - first, bytes_.get());
    written_.store(written + bytes, std::memory_order_release);
}

void WavePreviewRing::MarkEnd() {
    ended_.store(true, std::memory_order_release);
}

std::size_t WavePreviewRing::Read(std::uint8_t* out, std::size_t bytes) noexcept {
    const std::uint64_t read = read_.load(std::memory_order_relaxed);
    const std::uint64_t available = written_.load(std::memory_order_acquire) - read;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, available));
    const std::size_t at = static_cast<std::size_t>(read % capacity_);
    const std::size_t first = std::min(count, capacity_ - at);
    std::copy_n(bytes_.get() + at, first, out);
    std::copy_n(bytes_.get(), count - first, out + first);
    read_.store(read + count, std::memory_order_release);
    return count;
}

bool WavePreviewRing::Drained() const noexcept {
    // The end mark is stored after the last write, so once it is seen every write is too.
    if (!ended_.load(std::memory_order_acquire)) return false;
    return read_.load(std::memory_order_relaxed) == written_.load(std::memory_order_acquire);
}

}  // namespace platform
