// The render pass's ring towards the recorder: blocks come out whole, in order and in their
// format, across the end of the storage; a block that does not fit is dropped and counted,
// never partly written; pushing into a new ring touches no page the system has yet to provide.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/mixer/RecordRing.h"

namespace {

using platform::PcmFormat;
using platform::RecordRing;

constexpr PcmFormat kStereo16{48000, 2, 16};
constexpr PcmFormat kMono8{22050, 1, 8};
constexpr std::size_t kHeaderBytes = 12;

std::vector<std::uint8_t> Counting(std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(RecordRing, BlocksComeOutWholeInOrderAcrossTheEnd) {
    // Room for two 100-frame stereo blocks, so the third one wraps.
    RecordRing ring(2 * (kHeaderBytes + 400) + 100);
    std::vector<std::uint8_t> bytes;
    RecordRing::Block block;
    std::uint64_t position = 0;
    for (int i = 0; i < 10; ++i) {
        const PcmFormat format = i % 3 == 2 ? kMono8 : kStereo16;
        const std::vector<std::uint8_t> in = Counting(100 * format.FrameBytes(), i);
        ring.Push(in.data(), 100, format);
        ASSERT_TRUE(ring.Pop(&block, &bytes));
        EXPECT_EQ(block.format, format);
        EXPECT_EQ(block.frames, 100u);
        EXPECT_EQ(block.position, position);
        EXPECT_EQ(bytes, in) << "block " << i;
        position += kHeaderBytes + in.size();
        EXPECT_EQ(ring.ReadPosition(), position);
        EXPECT_FALSE(ring.Pop(&block, &bytes));
    }
    EXPECT_EQ(ring.LostFrames(), 0u);
}

TEST(RecordRing, ABlockThatDoesNotFitIsCountedAndTheNextOneThatFitsGoesIn) {
    RecordRing ring(2 * (kHeaderBytes + 400));
    const std::vector<std::uint8_t> in = Counting(400, 0);
    ring.Push(in.data(), 100, kStereo16);
    ring.Push(in.data(), 100, kStereo16);
    const std::uint64_t full = ring.WritePosition();
    ring.Push(in.data(), 100, kStereo16);
    ring.Push(in.data(), 30, kStereo16);
    EXPECT_EQ(ring.LostFrames(), 130u);
    EXPECT_EQ(ring.WritePosition(), full) << "a dropped block leaves no trace in the ring";

    std::vector<std::uint8_t> bytes;
    RecordRing::Block block;
    ASSERT_TRUE(ring.Pop(&block, &bytes));
    ring.Push(in.data(), 100, kStereo16);
    EXPECT_EQ(ring.LostFrames(), 130u);
    int blocks = 0;
    while (ring.Pop(&block, &bytes)) ++blocks;
    EXPECT_EQ(blocks, 2);
}

// The render pass pushes into the ring: a page fault there would stall the sound, so a new
// ring's storage is all in place before the first push.
TEST(RecordRing, PushingThroughANewRingTakesNoPageFault) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory takes page faults of its own";
#endif
    const std::vector<std::uint8_t> block = Counting(96 * kStereo16.FrameBytes(), 0);
    RecordRing ring(4 << 20);
    rusage before{};
    ::getrusage(RUSAGE_THREAD, &before);
    for (std::size_t pushed = 0; pushed + block.size() + kHeaderBytes < (4 << 20);
         pushed += block.size() + kHeaderBytes) {
        ring.Push(block.data(), 96, kStereo16);
    }
    rusage after{};
    ::getrusage(RUSAGE_THREAD, &after);
    EXPECT_EQ(after.ru_minflt + after.ru_majflt, before.ru_minflt + before.ru_majflt);
    EXPECT_EQ(ring.LostFrames(), 0u);
}

}  // namespace
