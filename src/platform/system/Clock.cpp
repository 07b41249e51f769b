/*
 * Provides the real clock, built on the system's steady clock, so setting the wall time moves
 * neither ticks nor waits. Ticks and nanoseconds count from the same epoch.
 */
#include "platform/system/Clock.h"

#include <chrono>

namespace platform {

namespace {

class SteadyClock : public Clock {
  public:
    std::uint32_t TickCount() override {
        const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        // Truncation to 32 bits is the point: the count wraps like Windows' tick count.
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    bool WaitFor(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                 std::uint32_t ms, const std::function<bool()>& ready) override {
        // INFINITE needs its own branch: taken as a number, it would end the wait after 4294967295
        // ms, about 49.7 days.
        if (ms == INFINITE) {
            cv.wait(lock, ready);
            return true;
        }
        // The predicate overload ignores spurious wakeups and returns what `ready` says at the
        // end.
        return cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
    }
};

}  // namespace

std::int64_t Clock::NowNs() {
    return SteadyNowNs();
}

std::int64_t SteadyNowNs() noexcept {
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

template <>
Clock& Service<Clock>::Real() {
    return SystemClock();
}

}  // namespace platform
