#pragma once
// Decoded data that waits, ahead of a reader's position, to be taken in order: bytes with the
// media times they span and, once decoding stopped, the media layer's answer that stopped it
// (the end of the data or a failure), which stands for the next read past those bytes.
// A reader decodes into it while its owner's lock is free, then takes from it under the lock.
// Not thread-safe: the reader guards it.

#include <cstdint>
#include <vector>

#include "platform/system/WinTypes.h"

class ReadAhead {
  public:
    // What a take delivered: bytes and the media times they span.
    struct Stretch {
        std::uint32_t bytes = 0;
        std::int64_t start = 0;
        std::int64_t end = 0;
    };

    std::uint32_t Bytes() const { return bytes_; }
    // The media time just after the bytes held; meaningful while some are held.
    std::int64_t End() const { return end_; }
    // The answer that stopped decoding ahead; 0 while decoding may go on.
    HRESULT Stop() const { return stop_; }

    // Room for the bytes that would make `total` held, after those held now. Allocates only
    // when `total` exceeds every total asked before.
    std::uint8_t* Room(std::uint32_t total);
    // Adds what a decode into Room wrote: `bytes` spanning [start, end), or, for an answer
    // other than 0, nothing but that answer.
    void Add(HRESULT answer, std::uint32_t bytes, std::int64_t start, std::int64_t end);

    // Copies up to `count` of the oldest bytes into `out` and lets them go; the times of a
    // part of what one decode wrote are interpolated.
    Stretch Take(void* out, std::uint32_t count);
    // Hands over the stopping answer once the bytes before it are taken, and forgets it.
    HRESULT TakeStop();

    // Forgets everything (the reader moved).
    void Clear();

  private:
    std::vector<std::uint8_t> memory_;
    std::uint32_t first_ = 0;  // offset of the oldest byte held in memory_
    std::uint32_t bytes_ = 0;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
    HRESULT stop_ = 0;
};
