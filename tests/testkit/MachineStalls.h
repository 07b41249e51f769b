#pragma once
// What the machine itself does to a real-time thread during a run: a probe thread on each
// processor, held there, at the lowest real-time priority (below the render thread, above
// every normal process, so busy loops cannot delay it) sleeps a millisecond at a time and
// notes each wake-up that comes late, and the processors' steal time (on a virtual machine,
// the time the host ran something else) is read from /proc/stat. A gap in the sound beside a
// late wake-up of several milliseconds says that processor stood still, not the program: a
// host may stop one virtual processor while the other runs on.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace testkit {

// One late wake-up: when the probe woke, how much later than it asked, and on which processor.
struct Stall {
    std::chrono::steady_clock::time_point woke;
    double lateMs = 0;
    int cpu = 0;
};

struct StallFigures {
    std::uint64_t lateWakeups = 0;  // later than kLateMs, on all processors
    double longestMs = 0;
    double stealPercent = 0;  // of the processors' time, over the run
    bool realtime = false;    // whether the probes got real-time scheduling
    // Later than kNotedMs: the first kStallsKept of each probe, in order of waking.
    std::vector<Stall> stalls;
};

class MachineStalls {
  public:
    static constexpr double kLateMs = 4.0;
    // Wake-ups later than this are kept with their moments, to lay beside the gaps heard.
    static constexpr double kNotedMs = 1.0;
    static constexpr std::size_t kStallsKept = 16384;

    MachineStalls();
    ~MachineStalls();
    MachineStalls(const MachineStalls&) = delete;
    MachineStalls& operator=(const MachineStalls&) = delete;

    // Ends the probe; the figures from its start to now.
    StallFigures Finish();

  private:
    // One processor's probe; its stalls are its own until Finish joins it.
    struct Probe {
        int cpu = 0;
        std::vector<Stall> stalls;
        std::thread thread;
    };

    void Run(Probe& probe);

    std::atomic<bool> stop_{false};
    std::atomic<bool> realtime_{true};
    std::atomic<std::uint64_t> late_{0};
    std::atomic<std::int64_t> longestNs_{0};
    std::uint64_t stealStart_ = 0;
    std::uint64_t totalStart_ = 0;
    std::vector<Probe> probes_;
};

}  // namespace testkit
