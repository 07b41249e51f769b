#pragma once
// Hidden notification windows: a message posted from any thread is delivered later, on the
// main thread, to the handler of the window it was posted to, with the same message number.
// The Qt application schedules DispatchPostedMessages through the wake-up hook; tests without
// a message loop call it themselves.

#include <cstdint>
#include <functional>

namespace platform {

constexpr std::uint32_t WM_USER = 1024;

class NotifyWindow {
public:
    using Handler = std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
    explicit NotifyWindow(Handler handler);
    ~NotifyWindow();  // messages still queued for this window are dropped
    NotifyWindow(const NotifyWindow&) = delete;
    NotifyWindow& operator=(const NotifyWindow&) = delete;

    // Thread-safe; returns at once.
    void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    std::uint64_t id_;
};

// Delivers every queued message whose window still exists, in posting order. Main thread only.
void DispatchPostedMessages();

// Called on the posting thread after each post (the Qt application posts itself an event).
void SetPostedMessageWakeup(std::function<void()> wakeup);

}  // namespace platform
