#pragma once
// Time as the engine sees it: the millisecond tick count and every timed wait go through the
// Clock in force (Service<Clock>), so tests can run a VirtualClock that only moves when they
// advance it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/system/Service.h"

namespace platform {

constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds as an unsigned 32-bit count that wraps.
    virtual std::uint32_t TickCount() = 0;
    // Nanoseconds on the same steady timeline, for the moments at which sounds are started.
    virtual std::int64_t NowNs();
    // With `lock` held, blocks on `cv` until `ready()` is true or `ms` of this clock's time
    // passed (INFINITE: no limit). Returns ready().
    virtual bool WaitFor(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                         std::uint32_t ms, const std::function<bool()>& ready) = 0;
    // A thread of ours (platform::Thread) starts or ends; the virtual clock counts them.
    virtual void ThreadStarted() {}
    virtual void ThreadEnded() {}
};

// The steady clock of the system, which Service<Clock> is unless a test replaced it.
Clock& SystemClock();
// SystemClock().NowNs() as a plain call that cannot throw, for the output streams' threads.
std::int64_t SteadyNowNs() noexcept;

template <>
Clock& Service<Clock>::Real();

inline std::uint32_t GetTickCount() {
    return Service<Clock>::Get().TickCount();
}

}  // namespace platform
