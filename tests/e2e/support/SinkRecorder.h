#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/E2eEnvironment.h"
#include "support/Recording.h"

namespace e2e {

// Records what the null sink plays, from its monitor, as 16-bit mono at the given rate. The
// recorder reads the capture itself and notes when each piece arrives, which ties the frames
// to the monotonic clock: the start of the recording is the earliest moment consistent with
// every arrival.
class SinkRecorder {
  public:
    // Starts recording and returns once the first captured audio arrived; throws
    // std::runtime_error when the capture does not start.
    SinkRecorder(const E2eEnvironment& environment, int rate);
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Ends the capture and returns everything recorded.
    Recording stop();

  private:
    void readCapture();
    void noteArrival(Clock::time_point moment);
    void waitUntilLive() const;
    void finish();

    const int rate_;
    ChildProcess capture_;
    std::vector<std::uint8_t> bytes_;  // written only by the reader thread until it ends
    Clock::time_point start_ = Clock::time_point::max();
    std::atomic<bool> live_ = false;
    std::atomic<bool> ended_ = false;
    std::thread reader_;
};

}  // namespace e2e
