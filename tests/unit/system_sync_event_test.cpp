// The automatic-reset event, on the system clock and on the virtual clock.

#include <gtest/gtest.h>

#include <atomic>

#include "platform/system/Sync.h"
#include "support/sync_virtual_time.h"

using platform::AutoResetEvent;
using platform::INFINITE;
using platform::WaitResult;

// Tries the event with zero, short and endless waits, then with timed waits under VirtualTime,
// where milliseconds pass only through Advance. The threaded tests start a waiter, act on the
// event or the clock from the test thread, and read the outcome from an atomic.
TEST(AutoResetEvent, UnsignaledWaitTimesOut) {
    AutoResetEvent event;
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
    EXPECT_EQ(event.Wait(5), WaitResult::Timeout);
}

TEST(AutoResetEvent, OneWaitConsumesTheSignal) {
    AutoResetEvent event;
    event.Set();
    event.Set();  // a second signal before the wait is not counted
    EXPECT_EQ(event.Wait(0), WaitResult::Signaled);
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
}

TEST(AutoResetEvent, SetFromAnotherThreadEndsAnEndlessWait) {
    AutoResetEvent event;
    std::atomic<bool> woken = false;
    platform::Thread waiter([&] {
        EXPECT_EQ(event.Wait(INFINITE), WaitResult::Signaled);
        woken = true;
    });
    // The signal stays set until a wait takes it, so the test holds whether or not the waiter is
    // already waiting.
    event.Set();
    waiter.Join();
    EXPECT_TRUE(woken);
}

TEST(AutoResetEvent, TimedWaitEndsWhenVirtualTimeRunsOut) {
    VirtualTime time;
    AutoResetEvent event;
    std::atomic<int> timeouts = 0;
    platform::Thread waiter([&] {
        if (event.Wait(400) == WaitResult::Timeout) ++timeouts;
    });
    // One millisecond short of the 400, so the wait must still be running; the next Advance
    // reaches the limit exactly.
    time.clock().Advance(399);
    EXPECT_EQ(timeouts, 0);
    time.clock().Advance(1);
    EXPECT_EQ(timeouts, 1);
    waiter.Join();
}

TEST(AutoResetEvent, SignalEndsTimedWaitBeforeItsTime) {
    VirtualTime time;
    AutoResetEvent event;
    std::atomic<std::uint32_t> wokenAt = 0;
    platform::Thread waiter([&] {
        if (event.Wait(400) == WaitResult::Signaled) wokenAt = platform::GetTickCount();
    });
    time.clock().Advance(100);
    event.Set();
    // Lets the woken thread store its tick count before the check; virtual time stays at 100.
    time.clock().Settle();
    EXPECT_EQ(wokenAt, 100u);
    waiter.Join();
}
