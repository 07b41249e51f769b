#pragma once

#include <chrono>
#include <cstddef>

#include "support/Sound.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Captured output together with the monotonic time at which its first frame was played, so
// frames and moments such as key presses can be compared.
class Recording {
  public:
    Recording(Sound sound, Clock::time_point start);

    const Sound& sound() const { return sound_; }
    Clock::time_point start() const { return start_; }

    // The frame played at a moment (0 before the start).
    std::size_t frameAt(Clock::time_point moment) const;
    Clock::time_point timeOf(std::size_t frame) const;

  private:
    Sound sound_;
    Clock::time_point start_;
};

}  // namespace e2e
