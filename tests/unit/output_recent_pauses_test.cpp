// The pause a stream reports with an underflow: the longest between its server's last calls.

#include <gtest/gtest.h>

#include <vector>

#include "platform/output/RecentPauses.h"

namespace {

constexpr std::int64_t kMs = 1'000'000;

TEST(RecentPausesTest, TheLongestPauseAmongTheLastCallsAndUpToNow) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> callsMs;
        std::int64_t nowMs;
        std::int64_t longestMs;
    };
    const Case cases[] = {
        {"no call yet", {}, 10, 0},
        {"one call says nothing of pauses", {5}, 10, 0},
        {"steady calls", {0, 2, 4, 6, 8}, 8, 2},
        {"a hole before the last call", {0, 2, 4, 12, 13}, 13, 8},
        {"silence since the last call", {0, 2, 4, 6}, 15, 9},
        // Only the last few calls count: an old hole has passed.
        {"a hole long ago", {0, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68}, 68, 2},
    };
    for (const Case& c : cases) {
        platform::RecentPauses pauses;
        for (const std::int64_t ms : c.callsMs) pauses.Called(ms * kMs);
        EXPECT_EQ(pauses.LongestNs(c.nowMs * kMs), c.longestMs * kMs) << c.what;
    }
}

TEST(RecentPausesTest, ClearForgetsTheCallsOfAnEarlierStream) {
    platform::RecentPauses pauses;
    for (const std::int64_t ms : {0, 100, 101}) pauses.Called(ms * kMs);
    pauses.Clear();
    pauses.Called(200 * kMs);
    EXPECT_EQ(pauses.LongestNs(201 * kMs), 0);
    pauses.Called(202 * kMs);
    EXPECT_EQ(pauses.LongestNs(202 * kMs), 2 * kMs);
}

}  // namespace
