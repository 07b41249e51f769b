/*
 * Stops and continues another process by signals from a thread of its own, at moments worked out
 * in the constructor. That thread fills made_ without a lock, so Finish sets finish_ and joins
 * before reading it; a second call, as from the destructor, finds nothing to join.
 */
#include "latency/ProgramStops.h"

#include <signal.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps until `moment` in short steps, so that Finish is not kept waiting; false when told to
// finish first.
bool SleepUntil(Clock::time_point moment, const std::atomic<bool>& finish) {
    while (Clock::now() < moment) {
        if (finish.load()) return false;
        std::this_thread::sleep_until(std::min(moment, Clock::now() + std::chrono::milliseconds(50)));
    }
    return true;
}

}  // namespace

ProgramStops::ProgramStops(int count, Clock::time_point from, Clock::duration span,
                           std::chrono::milliseconds length)
    : length_(length) {
    // Two stops over 90 s fall at 30 s and 60 s, so neither end of the span is hit.
    for (int i = 0; i < count; ++i) schedule_.push_back(from + (i + 1) * span / (count + 1));
}

ProgramStops::~ProgramStops() {
    Finish();
}

void ProgramStops::Start(pid_t pid) {
    thread_ = std::thread([this, pid] { Run(pid); });
}

void ProgramStops::Run(pid_t pid) {
    for (const Clock::time_point moment : schedule_) {
        if (!SleepUntil(moment, finish_)) return;
        const Clock::time_point stopped = Clock::now();
        if (kill(pid, SIGSTOP) != 0) return;
        // finish_ is not looked at during this sleep, so a stopped program is continued before the
        // thread ends.
        std::this_thread::sleep_for(length_);
        kill(pid, SIGCONT);
        const Clock::time_point resumed = Clock::now();
        made_.push_back(
            {stopped, std::chrono::duration<double, std::milli>(resumed - stopped).count()});
    }
}

std::vector<ProgramStop> ProgramStops::Finish() {
    finish_ = true;
    if (thread_.joinable()) thread_.join();
    return made_;
}
