// An output stream's buffer: grown by the underflows a longer buffer would have played through,
// brought back down step by step once the stream plays a quiet spell.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/output/BufferWatermark.h"

namespace {

constexpr std::int64_t kMs = 1'000'000;
// How long the stream went without a call before an ordinary underflow.
constexpr std::int64_t kLate = 12 * kMs;

// The PulseAudio stream's rules: 384 frames growing by half up to 4096, back down after
// 3 s without an underflow, a step a second; an underflow within 10 s of a step down doubles
// the 3 s, up to a minute, and a minute without one brings it back; a stall of 100 ms or more
// is past any buffer.
platform::WatermarkRules Rules() {
    return platform::OutputWatermarkRules(384, 4096, 3, 2);
}

// The stream plays every 10 ms from `fromMs` to `toMs`; the buffer after each step down.
std::vector<std::uint32_t> PlayFor(platform::BufferWatermark& watermark, std::int64_t fromMs,
                                   std::int64_t toMs) {
    std::vector<std::uint32_t> steps;
    for (std::int64_t ms = fromMs; ms <= toMs; ms += 10) {
        if (watermark.Played(ms * kMs)) steps.push_back(watermark.Frames());
    }
    return steps;
}

TEST(BufferWatermarkTest, EachUnderflowGrowsTheBufferUpToTheLongest) {
    struct Case {
        const char* what;
        int underflows;  // 100 ms apart
        std::uint32_t frames;
    };
    const Case cases[] = {
        {"none", 0, 384},
        {"one", 1, 576},
        {"three in a row", 3, 1296},
        {"so many that the longest is reached", 8, 4096},
        {"more than that", 12, 4096},
    };
    for (const Case& c : cases) {
        platform::BufferWatermark watermark(Rules());
        for (int i = 1; i <= c.underflows; ++i) watermark.Underflowed(i * 100 * kMs, kLate);
        EXPECT_EQ(watermark.Frames(), c.frames) << c.what;
    }
}

TEST(BufferWatermarkTest, AnUnderflowBeforeTheServerTookUpTheLastBufferGrowsNothingMore) {
    platform::BufferWatermark watermark(Rules());
    EXPECT_TRUE(watermark.Underflowed(100 * kMs, kLate));
    EXPECT_FALSE(watermark.Underflowed(110 * kMs, kLate, false));
    EXPECT_EQ(watermark.Frames(), 576u);
    // It still restarts the quiet spell.
    EXPECT_TRUE(PlayFor(watermark, 120, 3100).empty());
    EXPECT_EQ(PlayFor(watermark, 3110, 3110), (std::vector<std::uint32_t>{384}));
}

TEST(BufferWatermarkTest, AQuietSpellBringsTheBufferBackStepByStep) {
    platform::BufferWatermark watermark(Rules());
    watermark.Played(0);
    for (int i = 0; i < 8; ++i) watermark.Underflowed((100 + i) * kMs, kLate);
    ASSERT_EQ(watermark.Frames(), 4096u);
    // Nothing before 3 s of quiet, then a step a second, each dividing by 1.5, down to 384.
    EXPECT_TRUE(PlayFor(watermark, 110, 3100).empty());
    EXPECT_EQ(PlayFor(watermark, 3110, 20000),
              (std::vector<std::uint32_t>{2730, 1820, 1213, 808, 538, 384}));
    EXPECT_EQ(watermark.Frames(), 384u);
}

TEST(BufferWatermarkTest, UnderflowsThatGoOnKeepTheBufferUpAndRestartTheQuietSpell) {
    platform::BufferWatermark watermark(Rules());
    watermark.Played(0);
    // An underflow every 2.5 s: never a quiet spell of 3 s, so never a step down.
    std::int64_t ms = 0;
    for (int i = 0; i < 4; ++i) {
        watermark.Underflowed(ms * kMs, kLate);
        EXPECT_TRUE(PlayFor(watermark, ms + 10, ms + 2500).empty()) << "after underflow " << i;
        ms += 2510;
    }
    EXPECT_EQ(watermark.Frames(), 1944u);
    // One during the steps down: the next step waits for a new quiet spell.
    const std::int64_t last = ms - 2510;
    EXPECT_EQ(PlayFor(watermark, ms, last + 3500), (std::vector<std::uint32_t>{1296}));
    watermark.Underflowed((last + 3510) * kMs, kLate);
    EXPECT_TRUE(PlayFor(watermark, last + 3520, last + 6500).empty());
    EXPECT_EQ(watermark.Frames(), 1944u);
}

TEST(BufferWatermarkTest, AnUnderflowSoonAfterAStepDownMakesTheNextWaitLonger) {
    struct Case {
        const char* what;
        std::int64_t afterStepMs;  // the next underflow, this long after the buffer stepped down
        std::int64_t quietMs;      // the quiet spell it then waits for
    };
    const Case cases[] = {
        {"at once", 100, 6000},
        {"within the relapse time", 9000, 6000},
        {"after it", 11'000, 3000},
        {"after a minute's calm", 61'000, 3000},
    };
    for (const Case& c : cases) {
        platform::BufferWatermark watermark(Rules());
        watermark.Played(0);
        watermark.Underflowed(100 * kMs, kLate);
        ASSERT_EQ(PlayFor(watermark, 110, 3100), (std::vector<std::uint32_t>{384})) << c.what;
        watermark.Underflowed((3100 + c.afterStepMs) * kMs, kLate);
        EXPECT_EQ(watermark.QuietNs(), c.quietMs * kMs) << c.what;
    }
}

TEST(BufferWatermarkTest, AMachineThatKeepsFallingBehindKeepsTheLongerBuffer) {
    platform::BufferWatermark watermark(Rules());
    watermark.Played(0);
    // Each time the buffer comes down, an underflow 2 s later: each wait doubles, to a minute.
    std::int64_t ms = 100;
    std::vector<std::int64_t> waitsMs;
    for (int i = 0; i < 7; ++i) {
        watermark.Underflowed(ms * kMs, kLate);
        const std::int64_t underflowMs = ms;
        while (!watermark.Played((ms += 10) * kMs)) {
        }
        waitsMs.push_back(ms - underflowMs);
        ms += 2000;
    }
    EXPECT_EQ(waitsMs, (std::vector<std::int64_t>{3000, 6000, 12'000, 24'000, 48'000, 60'000,
                                                  60'000}));
}

TEST(BufferWatermarkTest, AStallNoBufferCouldBridgeChangesNothing) {
    platform::BufferWatermark watermark(Rules());
    watermark.Played(0);
    EXPECT_FALSE(watermark.Underflowed(100 * kMs, 150 * kMs)) << "the buffer stays short";
    EXPECT_EQ(watermark.Frames(), 384u);
    // Nor does it hold a grown buffer up or make the next wait longer.
    watermark.Underflowed(200 * kMs, kLate);
    EXPECT_EQ(PlayFor(watermark, 210, 3000), (std::vector<std::uint32_t>{}));
    watermark.Underflowed(3000 * kMs, 150 * kMs);
    EXPECT_EQ(PlayFor(watermark, 3010, 3210), (std::vector<std::uint32_t>{384}));
    EXPECT_EQ(watermark.QuietNs(), 3000 * kMs);
}

TEST(BufferWatermarkTest, ARaisedFloorIsWhereTheBufferComesBackTo) {
    platform::BufferWatermark watermark(Rules());
    EXPECT_TRUE(watermark.RaiseShortest(576));
    EXPECT_EQ(watermark.Frames(), 576u);
    EXPECT_FALSE(watermark.RaiseShortest(500)) << "a lower floor changes nothing";
    watermark.Played(0);
    watermark.Underflowed(100 * kMs, kLate);
    EXPECT_EQ(watermark.Frames(), 864u);
    EXPECT_EQ(PlayFor(watermark, 110, 10000), (std::vector<std::uint32_t>{576}));
}

TEST(BufferWatermarkTest, ResetStartsOverAtTheShortest) {
    platform::BufferWatermark watermark(Rules());
    watermark.Underflowed(100 * kMs, kLate);
    watermark.Reset(Rules());
    EXPECT_EQ(watermark.Frames(), 384u);
}

}  // namespace
