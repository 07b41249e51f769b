// The capture that the key checks rely on, proven on a known player: a file that paplay plays
// through the test desktop's sink must be found in the recording, right after paplay started.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "support/ChildProcess.h"
#include "support/E2eEnvironment.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/OnsetFinder.h"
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

    const E2eEnvironment* environment_ = nullptr;
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("e2e-sink-capture-" + std::to_string(getpid()));
};

TEST_F(SinkCaptureTest, FindsAFilePlayedThroughTheSinkWhenItWasPlayed) {
    const auto played = folder_ / "played.wav";
    makeNoiseBurst(11, milliseconds(400), kTestRate).write(played);
    const Sound reference = Sound::read(played);
    const Sound unplayed = makeNoiseBurst(12, milliseconds(400), kTestRate);

    testkit::SinkRecorder recorder(environment_->pulseServer(), kTestRate);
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

}  // namespace
}  // namespace e2e
