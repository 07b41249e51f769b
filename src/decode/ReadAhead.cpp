/*
 * Queues decoded bytes in one reused block: Room closes the gap that takes left at the front, Add
 * counts what was then written behind the held bytes, and Take advances the start.
 */
#include "decode/ReadAhead.h"

#include <algorithm>
#include <cstring>

std::uint8_t* ReadAhead::Room(std::uint32_t total) {
    if (memory_.size() < total) memory_.resize(total);
    // The ranges can overlap, as when 100 bytes move from offset 40 to 0, hence memmove.
    std::memmove(memory_.data(), memory_.data() + first_, bytes_);
    first_ = 0;
    return memory_.data() + bytes_;
}

void ReadAhead::Add(HRESULT answer, std::uint32_t bytes, std::int64_t start, std::int64_t end) {
    if (answer != 0) {
        stop_ = answer;
        return;
    }
    if (bytes == 0) return;
    if (bytes_ == 0) start_ = start;
    bytes_ += bytes;
    end_ = end;
}

ReadAhead::Stretch ReadAhead::Take(void* out, std::uint32_t count) {
    Stretch taken;
    taken.bytes = std::min(count, bytes_);
    if (taken.bytes == 0) return taken;
    std::memcpy(out, memory_.data() + first_, taken.bytes);
    // Taking 25 of 100 bytes that span 0 to 1000 ends at 250, where the other 75 then start. The
    // 128-bit product keeps long spans from overflowing.
    taken.start = start_;
    taken.end = taken.bytes == bytes_
                    ? end_
                    : start_ + static_cast<std::int64_t>(static_cast<__int128>(end_ - start_) *
                                                         taken.bytes / bytes_);
    first_ += taken.bytes;
    bytes_ -= taken.bytes;
    start_ = taken.end;
    return taken;
}

HRESULT ReadAhead::TakeStop() {
    if (bytes_ != 0) return 0;
    const HRESULT stop = stop_;
    stop_ = 0;
    return stop;
}

void ReadAhead::Clear() {
    first_ = 0;
    bytes_ = 0;
    stop_ = 0;
}
