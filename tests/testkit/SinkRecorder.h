#pragma once
// What the test desktop's null sink plays, recorded from its monitor through libpulse with the
// steady-clock time of every 2 ms fragment, so that moments such as key presses can be placed
// among the recorded frames.
//
// Each fragment's arrival says when the recording's first frame played; the null sink's
// monitor drifts from the steady clock by up to 0.07 % here, several milliseconds over a run,
// so a moment is placed by the fragments within half a second of it, not by one start for the
// whole recording.

#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

using Clock = std::chrono::steady_clock;

// A recording's clock keeps a reckoning for each fragment of this length.
inline constexpr std::chrono::milliseconds kRecordingFragment{2};

// When a recording's first frame played, as the fragments around a moment reckon it.
class RecordingClock {
  public:
    // One reckoning for the whole recording.
    explicit RecordingClock(Clock::time_point start);
    // The reckoning of each fragment of `fragment` length, in recording order.
    RecordingClock(std::vector<Clock::time_point> fragmentStarts, Clock::duration fragment);

    // The median of the reckonings of the fragments within half a second of `moment`: scheduling
    // delays arrivals unevenly.
    Clock::time_point StartNear(Clock::time_point moment) const;
    // The first fragment's reckoning.
    Clock::time_point First() const { return fragmentStarts_.front(); }

  private:
    std::vector<Clock::time_point> fragmentStarts_;
    Clock::duration fragment_;
};

struct SinkRecording {
    int rate = 0;
    std::vector<std::int16_t> samples;  // mono
    RecordingClock clock;

    // The place of `moment` among the samples, fractional; negative before the first.
    double FrameAt(Clock::time_point moment) const;
    // When the frame at `frame` played: FrameAt's converse.
    Clock::time_point MomentOf(double frame) const;
};

class SinkRecorder {
  public:
    // Records the null sink's monitor on the server at `server` (empty: libpulse's default,
    // PULSE_SERVER) as 16-bit mono at `rate`, and returns once the first fragment arrived;
    // throws std::runtime_error when the recording does not start.
    SinkRecorder(const std::string& server, int rate);
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Everything recorded since the start or the last Clear.
    SinkRecording Take() const;
    void Clear();

  private:
    void Run();
    void Append(const std::vector<std::int16_t>& fragment, Clock::time_point arrival);
    void WaitUntilLive() const;
    void Finish();

    const int rate_;
    const int fragmentFrames_;
    pa_simple* stream_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> live_{false};
    std::atomic<bool> ended_{false};
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<Clock::time_point> fragmentStarts_;
    std::thread thread_;
};

}  // namespace testkit
