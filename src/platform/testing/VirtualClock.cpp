#include "platform/testing/VirtualClock.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// The caller's lock and the clock's state lock, released together by the wait: a waker that
// holds the state lock therefore cannot notify before the waiter really waits.
class BothLocks {
  public:
    BothLocks(std::unique_lock<std::mutex>& caller, std::unique_lock<std::mutex>& state)
        : caller_(caller), state_(state) {}
    void lock() {
        caller_.lock();
        state_.lock();
    }
    void unlock() {
        state_.unlock();
        caller_.unlock();
    }

  private:
    std::unique_lock<std::mutex>& caller_;
    std::unique_lock<std::mutex>& state_;
};

}  // namespace

std::uint32_t VirtualClock::TickCount() {
    std::lock_guard state(state_);
    return static_cast<std::uint32_t>(now_);
}

std::int64_t VirtualClock::NowNs() {
    std::lock_guard state(state_);
    return static_cast<std::int64_t>(now_) * 1'000'000;
}

bool VirtualClock::WaitFor(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                           std::uint32_t ms, const std::function<bool()>& ready) {
    // Lock order everywhere: the caller's mutex, then state_.
    std::unique_lock state(state_);
    const std::uint64_t deadline = ms == INFINITE ? kNever : now_ + ms;
    while (!ready()) {
        if (now_ >= deadline) return false;
        Waiter self{&cv, epoch_, deadline};
        waiters_.push_back(&self);
        changed_.notify_all();
        BothLocks both(lock, state);
        cv.wait(both);
        std::erase(waiters_, &self);
    }
    return true;
}

void VirtualClock::ThreadStarted() {
    std::lock_guard state(state_);
    ++threads_;
}

void VirtualClock::ThreadEnded() {
    std::lock_guard state(state_);
    --threads_;
    changed_.notify_all();
}

void VirtualClock::Advance(std::uint32_t ms) {
    std::unique_lock state(state_);
    const std::uint64_t target = now_ + ms;
    // A thread woken just before this call may not have chosen its next deadline yet.
    WakeAllAndSettle(state);
    while (now_ < target) {
        now_ = std::min(target, NextDeadlineLocked());
        WakeAllAndSettle(state);
    }
}

void VirtualClock::Settle() {
    std::unique_lock state(state_);
    WakeAllAndSettle(state);
}

void VirtualClock::WakeAllAndSettle(std::unique_lock<std::mutex>& state) {
    ++epoch_;
    for (Waiter* waiter : waiters_) waiter->cv->notify_all();
    changed_.wait(state, [this] { return QuiescentLocked(); });
}

bool VirtualClock::QuiescentLocked() const {
    const auto blocked = std::count_if(waiters_.begin(), waiters_.end(),
                                       [this](const Waiter* w) { return w->epoch == epoch_; });
    return blocked == threads_;
}

std::uint64_t VirtualClock::NextDeadlineLocked() const {
    std::uint64_t next = kNever;
    for (const Waiter* waiter : waiters_) next = std::min(next, waiter->deadline);
    return next;
}

}  // namespace platform
