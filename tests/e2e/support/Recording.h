#pragma once

#include <chrono>
#include <cstddef>

#include "support/Sound.h"
#include "testkit/SinkRecorder.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Captured output together with the monotonic time at which its frames were played, so
// frames and moments such as key presses can be compared.
class Recording {
  public:
    // A sound whose first frame played at `start`.
    Recording(Sound sound, Clock::time_point start);
    // What testkit::SinkRecorder took from the sink, its frames placed in time by the
    // fragments around them.
    explicit Recording(const testkit::SinkRecording& recording);

    const Sound& sound() const { return sound_; }
    // When the first frame played.
    Clock::time_point start() const { return timeOf(0); }

    // The frame played at a moment (0 before the start).
    std::size_t frameAt(Clock::time_point moment) const;
    Clock::time_point timeOf(std::size_t frame) const;

  private:
    Recording(Sound sound, testkit::RecordingClock clock);

    Sound sound_;
    testkit::RecordingClock clock_;
};

}  // namespace e2e
