#pragma once
// The program stopped from outside, as a busy or virtualised host stops it: SIGSTOP, and
// SIGCONT after a while, a number of times at even intervals over a session. A thread of the
// benchmark's own process sends them, so the recording and the probes of that process go on
// while the program stands still.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// When the program stood still, from `at` for `ms`.
struct ProgramStop {
    std::chrono::steady_clock::time_point at;
    double ms = 0;
};

class ProgramStops {
  public:
    // `count` stops of `length` each, at `from` + (i + 1) * `span` / (`count` + 1).
    ProgramStops(int count, std::chrono::steady_clock::time_point from,
                 std::chrono::steady_clock::duration span, std::chrono::milliseconds length);
    // Ends the schedule where it is.
    ~ProgramStops();
    ProgramStops(const ProgramStops&) = delete;
    ProgramStops& operator=(const ProgramStops&) = delete;

    // Starts stopping `pid` on the schedule.
    void Start(pid_t pid);
    // Stops the schedule where it is (a program that ended early) and returns the stops made.
    std::vector<ProgramStop> Finish();

  private:
    void Run(pid_t pid);

    std::vector<std::chrono::steady_clock::time_point> schedule_;
    std::chrono::milliseconds length_;
    std::vector<ProgramStop> made_;
    std::atomic<bool> finish_{false};
    std::thread thread_;
};
