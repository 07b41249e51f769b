#pragma once
// A record of the last 50 stretches written into a channel's buffer: where each lies in the
// buffer and which media times (100-ns units) of the file it holds. The oldest is overwritten
// first.

#include <array>
#include <cstdint>

class TPositionTimes {
  public:
    static constexpr int kSize = 50;

    struct Stretch {
        std::int32_t PositionStart = 0;  // first byte in the buffer
        std::int32_t PositionEnd = 0;    // the byte just after it
        std::int64_t TimeStart = 0;
        std::int64_t TimeEnd = 0;
        bool operator==(const Stretch&) const = default;
    };

    // Records a stretch in the next slot. Raises EAssertionFailed (after writing the slot,
    // without moving on) when the times run backwards or the positions are empty or reversed.
    void Add(std::int32_t positionStart, std::int32_t positionEnd, std::int64_t timeStart,
             std::int64_t timeEnd);

    // The slot the next Add writes.
    int Index() const { return index_; }
    const Stretch& Slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }
    // The stretch written last (the slot before Index).
    const Stretch& Last() const { return Slot((index_ + kSize - 1) % kSize); }

  private:
    int index_ = 0;
    std::array<Stretch, kSize> slots_{};
};
