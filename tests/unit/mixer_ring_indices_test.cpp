// The indices of a one-writer, one-reader ring: where a stretch lies in the storage (split at
// its end), how much room and how much data each side sees as the positions pass the
// capacity many times, and a writer and a reader on two threads passing every unit in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/mixer/RingIndices.h"

namespace {

using platform::RingIndices;
using platform::RingSpan;

TEST(RingIndices, ASpanSplitsWhereTheStorageEnds) {
    // A capacity that is no power of two, and positions far past it.
    constexpr std::size_t kCapacity = 10;
    struct Case {
        std::uint64_t position;
        std::size_t count;
        RingSpan expected;
    };
    const Case cases[] = {
        {0, 4, {0, 4, 0}},    {6, 4, {6, 4, 0}},    {7, 4, {7, 3, 1}},    {9, 10, {9, 1, 9}},
        {10, 10, {0, 10, 0}}, {1003, 0, {3, 0, 0}}, {1008, 5, {8, 2, 3}},
    };
    const RingIndices ring(kCapacity);
    for (const Case& c : cases) {
        const RingSpan span = ring.Span(c.position, c.count);
        EXPECT_EQ(span.start, c.expected.start) << "position " << c.position;
        EXPECT_EQ(span.first, c.expected.first) << "position " << c.position;
        EXPECT_EQ(span.second, c.expected.second) << "position " << c.position;
    }
}

TEST(RingIndices, RoomAndDataFollowBothSidesAroundTheRing) {
    RingIndices ring(8);
    EXPECT_EQ(ring.Free(), 8u);
    EXPECT_EQ(ring.Readable(), 0u);
    for (int lap = 0; lap < 5; ++lap) {
        ASSERT_TRUE(ring.HasRoom(6));
        ring.FinishWrite(6);
        EXPECT_FALSE(ring.HasRoom(3));
        EXPECT_EQ(ring.Readable(), 6u);
        ring.FinishRead(5);
        // The room the reader made is seen once the writer asks for more than it last saw.
        EXPECT_TRUE(ring.HasRoom(7));
        EXPECT_FALSE(ring.HasRoom(8));
        EXPECT_EQ(ring.Free(), 7u);
        ring.FinishRead(1);
        EXPECT_EQ(ring.Readable(), 0u);
    }
    EXPECT_EQ(ring.WritePosition(), 30u);
    EXPECT_EQ(ring.ReadPosition(), 30u);
    EXPECT_EQ(ring.WriteStart(), 30u);
    EXPECT_EQ(ring.ReadStart(), 30u);
}

TEST(RingIndices, MoreThanTheCapacityNeverFits) {
    RingIndices ring(8);
    EXPECT_TRUE(ring.HasRoom(8));
    EXPECT_FALSE(ring.HasRoom(9));
}

TEST(RingIndices, CopiesGoThroughBothPartsOfASpan) {
    std::vector<std::uint8_t> storage(5, 0);
    const RingIndices ring(storage.size());
    const std::uint8_t in[] = {1, 2, 3, 4};
    platform::CopyIntoRing(storage.data(), ring.Span(13, 4), in);
    EXPECT_EQ(storage, (std::vector<std::uint8_t>{3, 4, 0, 1, 2}));
    std::uint8_t out[4] = {};
    platform::CopyOutOfRing(storage.data(), ring.Span(13, 4), out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(in, in + 4));
}

// A writer and a reader on their own threads, in stretches of uneven sizes that fall across
// the storage's end: the reader sees every unit, in order, and none it has not been given.
TEST(RingIndices, AWriterAndAReaderOnTwoThreadsPassEveryUnitInOrder) {
    constexpr std::size_t kCapacity = 97;
    constexpr std::uint32_t kUnits = 20'000;
    std::vector<std::uint32_t> storage(kCapacity);
    RingIndices ring(kCapacity);

    std::thread writer([&] {
        std::uint32_t next = 0;
        for (std::size_t stretch = 1; next < kUnits; stretch = stretch % 13 + 1) {
            const std::size_t count = std::min<std::size_t>(stretch, kUnits - next);
            if (!ring.HasRoom(count)) {
                std::this_thread::yield();
                continue;
            }
            const RingSpan span = ring.Span(ring.WriteStart(), count);
            for (std::size_t i = 0; i < span.first; ++i) storage[span.start + i] = next++;
            for (std::size_t i = 0; i < span.second; ++i) storage[i] = next++;
            ring.FinishWrite(count);
        }
    });

    std::uint32_t expected = 0;
    std::uint32_t wrong = 0;
    while (expected < kUnits) {
        const std::size_t count = std::min<std::size_t>(ring.Readable(), 11);
        if (count == 0) {
            std::this_thread::yield();
            continue;
        }
        const RingSpan span = ring.Span(ring.ReadStart(), count);
        for (std::size_t i = 0; i < span.first; ++i) wrong += storage[span.start + i] != expected++;
        for (std::size_t i = 0; i < span.second; ++i) wrong += storage[i] != expected++;
        ring.FinishRead(count);
    }
    writer.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(ring.Readable(), 0u);
}

}  // namespace
