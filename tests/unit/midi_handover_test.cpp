// The notes handed from the graph's real-time thread to the playing thread: the lock-free queue
// and the moments the notes start at.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/midi/MidiHitQueue.h"
#include "platform/midi/MidiHitTimeline.h"

namespace {

using platform::MidiHit;
using platform::MidiHitQueue;

TEST(MidiHitQueue, HandsOverEveryHitInOrderAcrossTheRingsEnd) {
    MidiHitQueue queue;
    std::uint64_t next = 0;
    // Three times round the ring, in uneven batches.
    while (next < 3 * MidiHitQueue::kCapacity) {
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(queue.Push({36, 100, std::int64_t(next + i), next + i}));
        }
        for (int i = 0; i < 100; ++i) {
            const auto hit = queue.Pop();
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->cycle, next++);
        }
    }
    EXPECT_FALSE(queue.Pop());
    EXPECT_EQ(queue.Lost(), 0u);
}

TEST(MidiHitQueue, AFullQueueCountsTheHitsItCannotTakeAndKeepsTheOthers) {
    MidiHitQueue queue;
    for (std::size_t i = 0; i < MidiHitQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.Push({36, 100, 0, i}));
    }
    EXPECT_FALSE(queue.Push({38, 100, 0, 999}));
    EXPECT_FALSE(queue.Push({38, 100, 0, 1000}));
    EXPECT_EQ(queue.Lost(), 2u);
    for (std::size_t i = 0; i < MidiHitQueue::kCapacity; ++i) {
        const auto hit = queue.Pop();
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->cycle, i);
    }
    EXPECT_TRUE(queue.Push({40, 100, 0, 7}));
}

// One writer and one reader on their own threads, as the graph and the window run them: every
// hit arrives once, whole and in order (ThreadSanitizer watches the build with it).
TEST(MidiHitQueue, AWriterAndAReaderOnTwoThreads) {
    MidiHitQueue queue;
    constexpr std::uint64_t kHits = 100000;
    std::thread writer([&] {
        for (std::uint64_t i = 0; i < kHits;) {
            const auto note = static_cast<std::uint8_t>(i % 128);
            if (queue.Push({note, note, std::int64_t(i) * 3, i})) ++i;
        }
    });
    std::uint64_t expected = 0;
    while (expected < kHits) {
        const auto hit = queue.Pop();
        if (!hit) continue;
        ASSERT_EQ(hit->cycle, expected);
        ASSERT_EQ(hit->note, expected % 128);
        ASSERT_EQ(hit->velocity, expected % 128);
        ASSERT_EQ(hit->timeNs, std::int64_t(expected) * 3);
        ++expected;
    }
    writer.join();
}

TEST(MidiHitTimeline, NotesReadTogetherKeepTheirDistancesAndTheFirstStartsWhenRead) {
    struct Read {
        const char* what;
        std::vector<MidiHit> hits;  // note, velocity, placed at, cycle
        std::int64_t now;           // when they are read
        std::vector<std::int64_t> expected;
    };
    const Read reads[] = {
        {"a cycle's notes: the first when read, the others as far apart as placed",
         {{36, 100, 1000, 1}, {38, 100, 1400, 1}, {42, 100, 1900, 1}},
         3000,
         {3000, 3400, 3900}},
        {"a later cycle read at once", {{36, 100, 9000, 2}}, 9200, {9200}},
        {"two cycles read together keep their distance",
         {{36, 100, 9500, 3}, {38, 100, 9800, 4}},
         9600,
         {9600, 9900}},
        {"a cycle read in two goes keeps its lag", {{42, 100, 9810, 4}}, 9650, {9910}},
        {"a note placed later in its cycle than it is read starts at its own moment",
         {{36, 100, 20300, 5}},
         20000,
         {20300}},
        {"a cycle read long after starts when read", {{36, 100, 20400, 6}}, 50000, {50000}},
        {"nothing read", {}, 60000, {}},
    };
    platform::MidiHitTimeline timeline;
    for (const Read& read : reads) {
        SCOPED_TRACE(read.what);
        EXPECT_EQ(timeline.TriggersOf(read.hits, read.now), read.expected);
    }
}

}  // namespace
