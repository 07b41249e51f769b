/*
 * Measures how late the machine wakes sleeping threads. The constructor takes a baseline of
 * processor times and starts a thread for each processor, which sleeps over and over in Run()
 * until stop_ is set. Finish() sets it, joins the threads and only then merges their lists, so
 * these need no lock, while the totals that the probes share are atomics.
 */
#include "testkit/MachineStalls.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSleep = std::chrono::milliseconds(1);

struct CpuTimes {
    std::uint64_t steal = 0;
    std::uint64_t total = 0;
};

// The first line of /proc/stat: user nice system idle iowait irq softirq steal ...
CpuTimes ReadCpuTimes() {
    std::ifstream stat("/proc/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    CpuTimes times;
    std::uint64_t value = 0;
    // Stops after the eighth field, steal, because the guest times that follow are already counted
    // in user and nice.
    for (int i = 0; i < 8 && fields >> value; ++i) {
        times.total += value;
        if (i == 7) times.steal = value;
    }
    return times;
}

}  // namespace

namespace testkit {

MachineStalls::MachineStalls() : probes_(std::max(1u, std::thread::hardware_concurrency())) {
    const CpuTimes start = ReadCpuTimes();
    stealStart_ = start.steal;
    totalStart_ = start.total;
    // probes_ has its full size before the first thread starts and is never resized, so the
    // references the threads hold stay valid.
    for (std::size_t i = 0; i < probes_.size(); ++i) {
        Probe& probe = probes_[i];
        probe.cpu = static_cast<int>(i);
        probe.stalls.reserve(kStallsKept);
        probe.thread = std::thread([this, &probe] { Run(probe); });
    }
}

MachineStalls::~MachineStalls() {
    Finish();
}

StallFigures MachineStalls::Finish() {
    stop_.store(true);
    for (Probe& probe : probes_) {
        // Threads already joined are skipped, so the destructor can follow an explicit Finish().
        if (probe.thread.joinable()) probe.thread.join();
    }
    const CpuTimes end = ReadCpuTimes();
    StallFigures figures;
    figures.lateWakeups = late_.load();
    figures.longestMs = static_cast<double>(longestNs_.load()) / 1e6;
    const std::uint64_t total = end.total - totalStart_;
    // A steal rise of 50 in a total rise of 2000 gives 2.5; a run too short to move the counters
    // gives 0.
    figures.stealPercent =
        total > 0 ? 100.0 * static_cast<double>(end.steal - stealStart_) / total : 0;
    figures.realtime = realtime_.load();
    for (const Probe& probe : probes_) {
        figures.stalls.insert(figures.stalls.end(), probe.stalls.begin(), probe.stalls.end());
    }
    std::sort(figures.stalls.begin(), figures.stalls.end(),
              [](const Stall& a, const Stall& b) { return a.woke < b.woke; });
    return figures;
}

void MachineStalls::Run(Probe& probe) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(probe.cpu, &only);
    pthread_setaffinity_np(pthread_self(), sizeof only, &only);
    const sched_param lowest{sched_get_priority_min(SCHED_FIFO)};
    // One refusal clears the flag for the whole run, and the probe still goes on measuring without
    // real-time priority.
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &lowest) != 0) realtime_.store(false);
    while (!stop_.load(std::memory_order_relaxed)) {
        const auto before = Clock::now();
        std::this_thread::sleep_for(kSleep);
        const auto woke = Clock::now();
        // A 1 ms sleep that took 6.2 ms is 5.2 late, so it is both noted and counted; one 2.5 late
        // is only noted.
        const double lateMs =
            std::chrono::duration<double, std::milli>(woke - before - kSleep).count();
        if (lateMs > kNotedMs && probe.stalls.size() < kStallsKept) {
            probe.stalls.push_back({woke, lateMs, probe.cpu});
        }
        if (lateMs <= kLateMs) continue;
        late_.fetch_add(1);
        const auto ns = static_cast<std::int64_t>(lateMs * 1e6);
        std::int64_t longest = longestNs_.load();
        // A failed exchange loads the current maximum into longest, so the loop ends once another
        // probe has stored a value at least as large.
        while (ns > longest && !longestNs_.compare_exchange_weak(longest, ns)) {
        }
    }
}

}  // namespace testkit
