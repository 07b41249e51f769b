// The stream timeline: blocks placed by the frames played, not by when their callbacks came.

#include <gtest/gtest.h>

#include <vector>

#include "platform/output/StreamTimeline.h"

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kBlock = 480;  // 10 ms
constexpr std::int64_t kBlockNs = 10'000'000;
constexpr std::int64_t kStartNs = 5'000'000'000;
constexpr std::int64_t kFrameNs = 1'000'000'000 / kRate;

// The trigger moments answered to by blocks whose callbacks came at `offsetsMs` past their
// ideal place (block k ideally at kStartNs + k blocks).
std::vector<std::int64_t> Places(const std::vector<double>& offsetsMs) {
    platform::StreamTimeline timeline;
    timeline.Restart(kRate);
    std::vector<std::int64_t> places;
    for (std::size_t k = 0; k < offsetsMs.size(); ++k) {
        const auto now = kStartNs + static_cast<std::int64_t>(k) * kBlockNs +
                         static_cast<std::int64_t>(offsetsMs[k] * 1e6);
        places.push_back(timeline.NextBlock(now, kBlock));
    }
    return places;
}

TEST(LatencyTimelineTest, BlocksFallOneBlockApartWhateverTheCallbacksTimes) {
    struct Case {
        const char* what;
        std::vector<double> offsetsMs;
        std::int64_t expectedFirstNs;  // the place of block 0, less one block
    };
    const Case cases[] = {
        {"steady callbacks", {0, 0, 0, 0, 0, 0}, kStartNs - kBlockNs},
        // Late callbacks in bursts: the earliest reckoning holds, the late ones change nothing
        // beyond a creep far below a frame.
        {"bursts after a first callback on time", {0, 9, 8, 0, 9.5, 0}, kStartNs - kBlockNs},
        // A first callback that came late: the next one on time moves the whole timeline back.
        {"a late first callback", {6, 0, 0, 0, 0, 0}, kStartNs - kBlockNs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int64_t> places = Places(c.offsetsMs);
        // From the first callback on time, every block is exactly one block after the last.
        for (std::size_t k = 2; k < places.size(); ++k) {
            EXPECT_NEAR(places[k] - places[k - 1], kBlockNs, kFrameNs) << "block " << k;
            EXPECT_NEAR(places[k], c.expectedFirstNs + static_cast<std::int64_t>(k) * kBlockNs,
                        kFrameNs)
                << "block " << k;
        }
    }
}

TEST(LatencyTimelineTest, ARestartForgetsTheOldStream) {
    platform::StreamTimeline timeline;
    timeline.Restart(kRate);
    timeline.NextBlock(kStartNs, kBlock);
    timeline.Restart(kRate);
    EXPECT_EQ(timeline.NextBlock(2 * kStartNs, kBlock), 2 * kStartNs - kBlockNs);
}

}  // namespace
