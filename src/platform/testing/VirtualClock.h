#pragma once
// A clock for tests: time stands still until Advance, which moves it and returns only when
// every thread of ours is blocked again in a wait it cannot leave without more time or a
// signal. So a test runs ten seconds of refill steps deterministically in milliseconds.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/system/Clock.h"

namespace platform {

class VirtualClock : public Clock {
  public:
    std::uint32_t TickCount() override;
    // The virtual milliseconds in nanoseconds.
    std::int64_t NowNs() override;
    bool WaitFor(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                 std::uint32_t ms, const std::function<bool()>& ready) override;
    void ThreadStarted() override;
    void ThreadEnded() override;

    // Moves time forward by `ms` and waits until the threads are quiescent again. Time stops at
    // every deadline of a timed wait on the way, so each wait ends at its own virtual time.
    void Advance(std::uint32_t ms);
    // Waits until every thread of ours is blocked in a wait (after a signal, say).
    void Settle();

  private:
    // A thread blocked in WaitFor; lives on that thread's stack while it waits.
    struct Waiter {
        std::condition_variable_any* cv;
        std::uint64_t epoch;     // the epoch current when it blocked
        std::uint64_t deadline;  // the virtual time at which its wait runs out
    };
    bool QuiescentLocked() const;
    std::uint64_t NextDeadlineLocked() const;
    // Starts a new epoch, wakes every waiter so it looks at the clock again, and waits until
    // every thread of ours is blocked in the new epoch.
    void WakeAllAndSettle(std::unique_lock<std::mutex>& state);

    std::mutex state_;
    std::condition_variable changed_;
    std::uint64_t now_ = 0;
    std::uint64_t epoch_ = 0;
    int threads_ = 0;
    std::vector<Waiter*> waiters_;
};

}  // namespace platform
