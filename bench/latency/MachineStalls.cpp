/*
 * Measures how late a thread that sleeps a millisecond at a time is woken, and what share of
 * processor time was stolen meanwhile. The constructor takes the first reading of /proc/stat and
 * then starts the probe; Finish stops and joins it, takes the second reading and returns the
 * differences. The list of stalls needs no lock because Finish copies it after the join.
 */
#include "latency/MachineStalls.h"

#include <pthread.h>
#include <sched.h>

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
    // Stops after steal, the eighth number: the guest times that follow are already counted in
    // user and nice.
    for (int i = 0; i < 8 && fields >> value; ++i) {
        times.total += value;
        if (i == 7) times.steal = value;
    }
    return times;
}

}  // namespace

MachineStalls::MachineStalls() {
    const CpuTimes start = ReadCpuTimes();
    stealStart_ = start.steal;
    totalStart_ = start.total;
    stalls_.reserve(kStallsKept);
    thread_ = std::thread([this] { Probe(); });
}

MachineStalls::~MachineStalls() {
    Finish();
}

StallFigures MachineStalls::Finish() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    const CpuTimes end = ReadCpuTimes();
    StallFigures figures;
    figures.lateWakeups = late_.load();
    figures.longestMs = static_cast<double>(longestNs_.load()) / 1e6;
    const std::uint64_t total = end.total - totalStart_;
    figures.stealPercent =
        total > 0 ? 100.0 * static_cast<double>(end.steal - stealStart_) / total : 0;
    figures.realtime = realtime_.load();
    figures.stalls = stalls_;
    return figures;
}

void MachineStalls::Probe() {
    const sched_param lowest{sched_get_priority_min(SCHED_FIFO)};
    realtime_.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &lowest) == 0);
    while (!stop_.load(std::memory_order_relaxed)) {
        const auto before = Clock::now();
        std::this_thread::sleep_for(kSleep);
        const auto woke = Clock::now();
        const double lateMs =
            std::chrono::duration<double, std::milli>(woke - before - kSleep).count();
        // The list and the counters have separate limits: once kStallsKept stalls are listed,
        // later ones still count and can still raise the longest.
        if (lateMs > kNotedMs && stalls_.size() < kStallsKept) stalls_.push_back({woke, lateMs});
        if (lateMs <= kLateMs) continue;
        late_.fetch_add(1);
        const auto ns = static_cast<std::int64_t>(lateMs * 1e6);
        // A plain load and store is enough, as the probe is the one thread that writes it.
        if (ns > longestNs_.load()) longestNs_.store(ns);
    }
}
