// The virtual clock: time moves only by Advance, every timed wait ends at its own virtual time,
// and Advance/Settle return only once our threads are blocked again.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/system/Sync.h"
#include "support/sync_virtual_time.h"

using platform::AutoResetEvent;
using platform::WaitResult;

namespace {

// A thread that wakes every `interval` ms of virtual time and notes the tick count, until
// its event is set.
class Ticker {
  public:
    explicit Ticker(std::uint32_t interval)
        : thread_([this, interval] {
              while (stop_.Wait(interval) == WaitResult::Timeout) {
                  std::lock_guard lock(mutex_);
                  ticks_.push_back(platform::GetTickCount());
              }
          }) {}
    ~Ticker() {
        stop_.Set();
        thread_.Join();
    }
    std::vector<std::uint32_t> Ticks() {
        std::lock_guard lock(mutex_);
        return ticks_;
    }

  private:
    AutoResetEvent stop_;
    std::mutex mutex_;
    std::vector<std::uint32_t> ticks_;
    platform::Thread thread_;
};

}  // namespace

TEST(VirtualClock, TimeMovesOnlyByAdvance) {
    VirtualTime time;
    EXPECT_EQ(platform::GetTickCount(), 0u);
    time.clock().Settle();
    EXPECT_EQ(platform::GetTickCount(), 0u);
    time.clock().Advance(250);
    time.clock().Advance(150);
    EXPECT_EQ(platform::GetTickCount(), 400u);
}

TEST(VirtualClock, EveryTimedWaitEndsAtItsOwnTime) {
    VirtualTime time;
    Ticker fast(300);
    Ticker slow(400);
    time.clock().Advance(1200);  // one call crosses several deadlines of both threads
    EXPECT_EQ(fast.Ticks(), (std::vector<std::uint32_t>{300, 600, 900, 1200}));
    EXPECT_EQ(slow.Ticks(), (std::vector<std::uint32_t>{400, 800, 1200}));
}

TEST(VirtualClock, RunsAreRepeatable) {
    auto run = [] {
        VirtualTime time;
        Ticker ticker(70);
        for (int i = 0; i < 10; ++i) time.clock().Advance(45);
        return ticker.Ticks();
    };
    const auto first = run();
    EXPECT_EQ(first, (std::vector<std::uint32_t>{70, 140, 210, 280, 350, 420}));
    EXPECT_EQ(run(), first);
}

TEST(VirtualClock, SettleWaitsForASignalledThreadToBlockAgain) {
    VirtualTime time;
    AutoResetEvent go;
    AutoResetEvent stop;
    std::atomic<int> rounds = 0;
    platform::Thread worker([&] {
        while (stop.Wait(0) == WaitResult::Timeout) {
            go.Wait(platform::INFINITE);
            ++rounds;
        }
    });
    for (int i = 1; i <= 3; ++i) {
        go.Set();
        time.clock().Settle();
        EXPECT_EQ(rounds, i);
    }
    stop.Set();
    go.Set();
    worker.Join();
}

TEST(VirtualClock, EndedThreadsNoLongerCount) {
    VirtualTime time;
    {
        platform::Thread shortLived([] {});
    }
    Ticker ticker(100);
    time.clock().Advance(100);
    EXPECT_EQ(ticker.Ticks(), (std::vector<std::uint32_t>{100}));
}
