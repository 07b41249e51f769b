/*
 * The signal is one flag under a mutex: repeated sets merge, and the first waiter to see it clears
 * it before unlocking.
 */
#include "platform/system/Sync.h"

namespace platform {

void AutoResetEvent::Set() {
    std::lock_guard lock(mutex_);
    signaled_ = true;
    cv_.notify_all();
}

WaitResult AutoResetEvent::Wait(std::uint32_t ms) {
    std::unique_lock lock(mutex_);
    if (!Service<Clock>::Get().WaitFor(cv_, lock, ms, [this] { return signaled_; })) {
        return WaitResult::Timeout;
    }
    signaled_ = false;
    return WaitResult::Signaled;
}

}  // namespace platform
