// Posted messages: delivered on the dispatching thread, in posting order, to windows that
// still exist.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/system/PostedMessages.h"

using platform::DispatchPostedMessages;
using platform::NotifyWindow;

namespace {

using Delivery = std::tuple<int, std::uint32_t, std::uintptr_t, std::intptr_t>;

// Checks message posting by recording what windows receive. Windows from MakeWindow append to the
// fixture's deliveries_, while tests that need other behaviour give a NotifyWindow their own
// handler. A test posts first and then calls DispatchPostedMessages on its own thread; that call
// runs the handlers, so the record needs no lock.
class PostedMessagesTest : public testing::Test {
  protected:
    void SetUp() override { DispatchPostedMessages(); }  // nothing left from other tests
    // The wakeup outlives a test and may refer to its local variables; clearing it keeps a later
    // post from calling into a finished test.
    void TearDown() override { platform::SetPostedMessageWakeup({}); }

    // A window that notes every message it gets, tagged with `tag`.
    std::unique_ptr<NotifyWindow> MakeWindow(int tag) {
        return std::make_unique<NotifyWindow>(
            [this, tag](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
                deliveries_.emplace_back(tag, message, wParam, lParam);
            });
    }

    std::vector<Delivery> deliveries_;
};

}  // namespace

TEST_F(PostedMessagesTest, DeliveredInPostingOrderOnlyWhenDispatched) {
    auto first = MakeWindow(1);
    auto second = MakeWindow(2);
    std::thread([&] {
        first->Post(1025, 0, 0);
        second->Post(1026, 7, -7);
        first->Post(1027, 1, 2);
    }).join();
    // The posting thread has been joined, so all three posts are done and still no handler has
    // run.
    EXPECT_TRUE(deliveries_.empty());
    DispatchPostedMessages();
    EXPECT_EQ(deliveries_,
              (std::vector<Delivery>{{1, 1025, 0, 0}, {2, 1026, 7, -7}, {1, 1027, 1, 2}}));
    DispatchPostedMessages();
    EXPECT_EQ(deliveries_.size(), 3u);  // each message once
}

TEST_F(PostedMessagesTest, MessagesOfADestroyedWindowAreDropped) {
    auto kept = MakeWindow(1);
    auto destroyed = MakeWindow(2);
    destroyed->Post(1025, 0, 0);
    kept->Post(1025, 0, 0);
    // Its message is queued ahead of the other window's, so the dispatch has to skip it and still
    // reach the next one.
    destroyed.reset();
    DispatchPostedMessages();
    EXPECT_EQ(deliveries_, (std::vector<Delivery>{{1, 1025, 0, 0}}));
}

TEST_F(PostedMessagesTest, HandlerMayDestroyAWindowWhoseMessagesAreNext) {
    std::unique_ptr<NotifyWindow> victim = MakeWindow(2);
    // The first message destroys the window the second is addressed to, so checking windows once
    // before the dispatch begins would not be enough.
    NotifyWindow killer([&](std::uint32_t, std::uintptr_t, std::intptr_t) { victim.reset(); });
    killer.Post(1025, 0, 0);
    victim->Post(1025, 0, 0);
    DispatchPostedMessages();
    EXPECT_TRUE(deliveries_.empty());
}

TEST_F(PostedMessagesTest, PostFromAHandlerWaitsForTheNextDispatch) {
    std::unique_ptr<NotifyWindow> window;
    int calls = 0;
    window = std::make_unique<NotifyWindow>([&](std::uint32_t, std::uintptr_t, std::intptr_t) {
        // Posts only on the first call, so the second dispatch delivers that one message and the
        // count ends at 2.
        if (++calls == 1) window->Post(1025, 0, 0);
    });
    window->Post(1025, 0, 0);
    DispatchPostedMessages();
    EXPECT_EQ(calls, 1);
    DispatchPostedMessages();
    EXPECT_EQ(calls, 2);
}

TEST_F(PostedMessagesTest, WakeupRunsOnThePostingThreadAfterEachPost) {
    std::vector<std::thread::id> wakeups;
    platform::SetPostedMessageWakeup([&] { wakeups.push_back(std::this_thread::get_id()); });
    auto window = MakeWindow(1);
    std::thread::id poster;
    std::thread([&] {
        poster = std::this_thread::get_id();
        window->Post(1025, 0, 0);
        window->Post(1025, 0, 0);
    }).join();
    // Two posts give two entries, so wakeups are not merged while messages wait.
    EXPECT_EQ(wakeups, (std::vector<std::thread::id>{poster, poster}));
}
