#pragma once
// The preview's decoded sound on its way to the output: a ring of bytes with one writer (the
// thread that decodes the file) and one reader (the audio callback). Neither side waits for
// the other or takes a lock (RingIndices).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/mixer/RingIndices.h"

namespace platform {

class WavePreviewRing {
  public:
    explicit WavePreviewRing(std::size_t capacity);
    WavePreviewRing(const WavePreviewRing&) = delete;
    WavePreviewRing& operator=(const WavePreviewRing&) = delete;

    std::size_t Capacity() const { return indices_.Capacity(); }

    // Writer side. Room left for Write.
    std::size_t Free();
    // Appends `bytes` bytes (at most Free()).
    void Write(const std::uint8_t* data, std::size_t bytes);
    // No more data will come.
    void MarkEnd();

    // Reader side, real-time safe: copies up to `bytes` bytes of what was written; returns
    // how many.
    std::size_t Read(std::uint8_t* out, std::size_t bytes) noexcept;
    // Reader side: the writer marked the end and everything written has been read.
    bool Drained() const noexcept;

  private:
    const std::unique_ptr<std::uint8_t[]> bytes_;
    RingIndices indices_;
    std::atomic<bool> ended_{false};
};

}  // namespace platform
