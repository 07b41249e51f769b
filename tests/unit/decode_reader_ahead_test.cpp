// TrkAudioFileReader's decode-ahead, which the refill thread runs beside the owner's calls: what
// it decodes is what a Read delivers, and an owner's call waits for one short slice of it at
// most, never for the whole decode (a restart holds the lock every key press shares), nor for
// the stream preparing the next restart's read.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "decode/TrkAudioFileReader.h"
#include "support/channel_scripted_stream.h"

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kFrameBytes = 4;
constexpr std::uint64_t kSliceFrames = kRate * TrkAudioFileReader::kAheadSliceTime / 10000000;

std::uint32_t BytesOf(double seconds) {
    return static_cast<std::uint32_t>(seconds * kRate) * kFrameBytes;
}

std::vector<std::int16_t> ReadSamples(TrkAudioFileReader& reader, std::uint32_t bytes) {
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    samples.resize(reader.Read(samples.data(), bytes) / sizeof(std::int16_t));
    return samples;
}

class ReaderAheadTest : public ::testing::Test {
  protected:
    std::shared_ptr<StreamScript> script_ = std::make_shared<StreamScript>();
    std::unique_ptr<TrkAudioFileReader> reader_ = ScriptedReader(script_, 10.0);
};

TEST_F(ReaderAheadTest, ReadsDeliverWhatWasDecodedAheadWithoutDecodingAgain) {
    ReadSamples(*reader_, BytesOf(0.5));
    reader_->DecodeAhead(BytesOf(1.0));
    const std::size_t decodes = script_->deliveries.size();

    EXPECT_EQ(ReadSamples(*reader_, BytesOf(1.0)), ScriptedSamples(kRate / 2, kRate));
    EXPECT_EQ(script_->deliveries.size(), decodes) << "the read took only what waited ahead";
    EXPECT_EQ(ReadSamples(*reader_, BytesOf(0.25)), ScriptedSamples(kRate * 3 / 2, kRate / 4));
}

// A restart seeks while the refill thread decodes ahead: it gets in after the slice in
// progress, and decoding ahead goes on from the restart's position, not the old one.
TEST_F(ReaderAheadTest, AnOwnersCallWaitsForTheSliceInProgressOnlyAndDecodingFollowsIt) {
    ReadSamples(*reader_, BytesOf(0.5));
    script_->deliveries.clear();
    script_->blockNextRead = true;
    // The restart comes once the refill thread is inside its first slice.
    std::promise<void> sliceStarted;
    script_->onRead = [&] {
        if (script_->blockNextRead) sliceStarted.set_value();
    };
    std::thread refill([&] { reader_->DecodeAhead(BytesOf(2.0)); });
    sliceStarted.get_future().wait();
    std::thread restart([&] { reader_->Seek(0); });
    // The restart waits behind the blocked slice by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    script_->release.Set();
    restart.join();
    refill.join();

    const auto& decodes = script_->deliveries;
    ASSERT_GE(decodes.size(), 2u);
    EXPECT_EQ(decodes[0].first, kRate / 2);
    EXPECT_LE(decodes[0].frames, kSliceFrames) << "the restart waited for more than a slice";
    EXPECT_EQ(decodes[1].first, 0u) << "the restart did not get in before the next slice";
    EXPECT_EQ(ReadSamples(*reader_, BytesOf(0.1)), ScriptedSamples(0, kRate / 10));
}

// Positioning a decoder for the read after a restart can take longer than a slice: the stream
// does it before the slices, and a restart that comes meanwhile gets in at once.
TEST_F(ReaderAheadTest, AnOwnersCallDoesNotWaitForTheStreamPreparingTheNextRestart) {
    ReadSamples(*reader_, BytesOf(0.5));
    script_->deliveries.clear();
    std::atomic<bool> preparing = false;
    std::promise<void> inPreparation;
    std::promise<void> restarted;
    bool restartCameFirst = false;
    script_->onPrepareRestart = [&] {
        if (preparing.exchange(true)) return;  // the first preparation is the one that waits
        inPreparation.set_value();
        // Gives up after a long while, so that a restart waiting for the preparation fails
        // the test instead of hanging it.
        restartCameFirst =
            restarted.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    std::thread refill([&] {
        reader_->DecodeAhead(BytesOf(1.0));
        if (!preparing) inPreparation.set_value();
    });
    inPreparation.get_future().wait();
    const bool prepared = preparing;
    if (prepared) reader_->Seek(0);
    restarted.set_value();
    refill.join();

    ASSERT_TRUE(prepared) << "decoding ahead did not let the stream prepare the next restart";
    EXPECT_TRUE(restartCameFirst) << "the restart waited for the stream's preparation";
    ASSERT_FALSE(script_->deliveries.empty());
    EXPECT_EQ(script_->deliveries.front().first, 0u) << "a slice came before the restart";
    EXPECT_EQ(ReadSamples(*reader_, BytesOf(0.1)), ScriptedSamples(0, kRate / 10));
}

}  // namespace
