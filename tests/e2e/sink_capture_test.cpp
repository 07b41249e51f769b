// The capture that the key checks rely on, proven on a known player: a file that paplay plays
// through the test desktop's sink must be found in the recording, right after paplay started,
// whole. On the PipeWire desktop the same holds for the benchmark's PipeWire recorder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <thread>

#include "support/ChildProcess.h"
#include "support/E2eEnvironment.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/OnsetFinder.h"
#include "testkit/PipeWireSinkRecorder.h"
#include "testkit/SinkRecorder.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// paplay opens its own connection and stream before it plays: more than a key press needs.
constexpr milliseconds kLatest{400};

class SinkCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        try {
            environment_ = &E2eEnvironment::current();
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Plays a noise burst with paplay while `recorder` records, and checks that the recording
    // holds it whole, right after paplay started, and nothing that was not played.
    template <typename Recorder>
    void ExpectPlayedFileFound(Recorder& recorder) {
        const auto played = folder_ / "played.wav";
        makeNoiseBurst(11, milliseconds(400), kTestRate).write(played);
        const Sound reference = Sound::read(played);
        const Sound unplayed = makeNoiseBurst(12, milliseconds(400), kTestRate);

        std::this_thread::sleep_for(milliseconds(300));
        const auto started = Clock::now();
        const auto player = ChildProcess::run({"paplay", played.string()}, environment_->forChild(),
                                              milliseconds(10'000));
        ASSERT_EQ(player.exitCode, 0) << player.errors;
        std::this_thread::sleep_for(milliseconds(300));
        const Recording recording(recorder.Take());

        const OnsetFinder finder(recording);
        const Onset onset = finder.find(reference, started);
        std::cout << "paplay start to sound: " << OnsetFinder::describe(onset) << '\n';
        EXPECT_GT(onset.score, kFound);
        EXPECT_GE(onset.delay, kEarliest);
        EXPECT_LE(onset.delay, kLatest);
        const Onset later = finder.findPart(reference, milliseconds(200), onset.time);
        EXPECT_GT(later.score, kFound) << "the file plays on";
        EXPECT_LE(std::abs(later.delay.count()), kMaxJump.count()) << "the file plays on unbroken";
        EXPECT_LT(finder.find(unplayed, started).score, kAbsent);
        EXPECT_LT(finder.levelDb(recording.start(), started + kEarliest), kSilenceDb)
            << "silence before";
    }

    const E2eEnvironment* environment_ = nullptr;
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("e2e-sink-capture-" + std::to_string(getpid()));
};

TEST_F(SinkCaptureTest, FindsAFilePlayedThroughTheSinkWhenItWasPlayed) {
    testkit::SinkRecorder recorder(environment_->pulseServer(), kTestRate);
    ExpectPlayedFileFound(recorder);
}

TEST_F(SinkCaptureTest, PipeWireRecorderFindsAFilePlayedThroughTheSinkWhenItWasPlayed) {
    if (!environment_->onPipeWire()) GTEST_SKIP() << "the PipeWire desktop's recorder";
    ::setenv("PIPEWIRE_RUNTIME_DIR", environment_->pipewireRuntimeDir().c_str(), 1);
    testkit::PipeWireSinkRecorder recorder(kTestRate, 10);
    ExpectPlayedFileFound(recorder);
}

}  // namespace
}  // namespace e2e
