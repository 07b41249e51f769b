/*
 * Posts from any thread go into one process-wide queue under a mutex, and a dispatch takes the
 * whole queue out and runs the handlers with the mutex released. A message names its window by
 * number, so it can outlast the window and is then skipped. Handlers and the wake-up hook are held
 * by shared pointer, so a copy taken under the lock stays callable after its entry is erased or
 * replaced.
 */
#include "platform/system/PostedMessages.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct PostedMessage {
    std::uint64_t window;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// The windows that exist and the messages waiting for the main thread.
struct MessageQueue {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<const NotifyWindow::Handler>> windows;
    std::deque<PostedMessage> messages;
    std::shared_ptr<const std::function<void()>> wakeup;
    std::uint64_t lastWindowId = 0;

    static MessageQueue& Instance() {
        static MessageQueue queue;
        return queue;
    }
};

}  // namespace

NotifyWindow::NotifyWindow(Handler handler) {
    auto& queue = MessageQueue::Instance();
    auto shared = std::make_shared<const Handler>(std::move(handler));
    std::lock_guard lock(queue.mutex);
    // Numbers start at 1 and are not reused, so a message left by a destroyed window cannot reach
    // a later one.
    id_ = ++queue.lastWindowId;
    queue.windows.emplace(id_, std::move(shared));
}

NotifyWindow::~NotifyWindow() {
    auto& queue = MessageQueue::Instance();
    std::lock_guard lock(queue.mutex);
    queue.windows.erase(id_);
}

void NotifyWindow::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    auto& queue = MessageQueue::Instance();
    std::shared_ptr<const std::function<void()>> wakeup;
    {
        std::lock_guard lock(queue.mutex);
        queue.messages.push_back({id_, message, wParam, lParam});
        wakeup = queue.wakeup;
    }
    // Called with the mutex released: it is not recursive, so a hook that posts or dispatches
    // would otherwise deadlock.
    if (wakeup && *wakeup) (*wakeup)();
}

void DispatchPostedMessages() {
    auto& queue = MessageQueue::Instance();
    std::deque<PostedMessage> pending;
    {
        std::lock_guard lock(queue.mutex);
        pending.swap(queue.messages);
    }
    // Messages posted by a handler wait for the next dispatch, so this one always ends.
    for (const PostedMessage& posted : pending) {
        std::shared_ptr<const NotifyWindow::Handler> handler;
        {
            // A handler may have destroyed this window: look it up for every message.
            std::lock_guard lock(queue.mutex);
            auto window = queue.windows.find(posted.window);
            if (window == queue.windows.end()) continue;
            // This copy keeps the handler alive even if it destroys its own window while running.
            handler = window->second;
        }
        if (*handler) (*handler)(posted.message, posted.wParam, posted.lParam);
    }
}

void SetPostedMessageWakeup(std::function<void()> wakeup) {
    auto& queue = MessageQueue::Instance();
    auto shared = std::make_shared<const std::function<void()>>(std::move(wakeup));
    std::lock_guard lock(queue.mutex);
    queue.wakeup = std::move(shared);
}

}  // namespace platform
