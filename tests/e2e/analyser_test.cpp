// The analysis that the end-to-end checks rest on, on recordings put together in memory: it
// must find a sound where it was placed, alone or mixed, and nowhere else.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/Recording.h"
#include "support/SoundMatcher.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// A second of silence with copies of sounds added at given frames, at given gains.
struct Placement {
    // Not owned: the sound must outlive the call to mix.
    const Sound* sound;
    std::size_t frame;
    float gain;
};

// The samples start at zero and each placement is added to them, so overlapping sounds sum without
// clipping. A sound that runs past `frames` is cut at the end.
Sound mix(const std::vector<Placement>& placements, std::size_t frames = kTestRate) {
    std::vector<float> samples(frames);
    for (const auto& p : placements) {
        for (std::size_t i = 0; i < p.sound->frames() && p.frame + i < frames; ++i) {
            samples[p.frame + i] += p.gain * p.sound->samples()[i];
        }
    }
    return Sound(std::move(samples), kTestRate);
}

class SoundMatcherTest : public ::testing::Test {
  protected:
    // The two bursts differ only in their seeds. The tests need them unlike enough that one scores
    // below kAbsent where only the other plays.
    const Sound kick_ = makeNoiseBurst(1, milliseconds(300), kTestRate);
    const Sound snare_ = makeNoiseBurst(2, milliseconds(300), kTestRate);
};

TEST_F(SoundMatcherTest, FindsASoundAtTheFrameWhereItStartsAtAnyLevel) {
    // A gain of 0.01 is 40 dB down, yet the score must stay at 1: it measures likeness of shape,
    // not loudness.
    for (float gain : {1.0F, 0.01F}) {
        const Sound recording = mix({{&kick_, 12345, gain}});
        const Match match = SoundMatcher(recording, kick_).best(0, recording.frames());
        EXPECT_EQ(match.frame, 12345U) << "gain " << gain;
        EXPECT_NEAR(match.score, 1.0, 1e-4) << "gain " << gain;
    }
}

TEST_F(SoundMatcherTest, FindsEachOfTwoOverlappingSounds) {
    const Sound recording = mix({{&kick_, 1000, 1}, {&snare_, 5000, 1}});
    for (const auto& [sound, frame] : {std::pair{&kick_, 1000U}, std::pair{&snare_, 5000U}}) {
        const Match match = SoundMatcher(recording, *sound).best(0, recording.frames());
        EXPECT_EQ(match.frame, frame);
        // Only kFound is asked for here, not a score near 1, because the other sound mixed into
        // the same stretch lowers the match.
        EXPECT_GT(match.score, kFound);
    }
}

TEST_F(SoundMatcherTest, ScoresAnAbsentSoundOrSilenceNearZero) {
    const Sound recording = mix({{&kick_, 1000, 1}});
    EXPECT_LT(SoundMatcher(recording, snare_).best(0, recording.frames()).score, kAbsent);
    const Sound silence = mix({});
    // Silence has no energy to scale a score by. The result must be exactly 0; a NaN from dividing
    // by zero would fail this comparison.
    EXPECT_EQ(SoundMatcher(silence, kick_).best(0, silence.frames()).score, 0);
}

TEST_F(SoundMatcherTest, TellsARestartFromAContinuation) {
    // The kick starts at 0 and again 100 ms later, cutting the first one short.
    const std::size_t restart = kTestRate / 10;
    // The recording is the kick's first 100 ms followed by the whole kick, 400 ms in all.
    std::vector<float> samples(kick_.samples().begin(), kick_.samples().begin() + restart);
    samples.insert(samples.end(), kick_.samples().begin(), kick_.samples().end());
    const Sound recording(std::move(samples), kTestRate);
    const Sound head = kick_.segment(milliseconds(0), milliseconds(50));
    const Sound continuation = kick_.segment(milliseconds(150), milliseconds(50));
    const SoundMatcher heads(recording, head);
    EXPECT_GT(heads.scoreAt(0), kFound);
    // The search begins at 50 ms to pass over the head at frame 0, which would match just as well
    // as the restart.
    EXPECT_EQ(heads.best(restart / 2, recording.frames()).frame, restart);
    // Had the first kick gone on, its part from 150 ms would be 150 ms in.
    EXPECT_LT(SoundMatcher(recording, continuation).scoreAt(kick_.framesIn(milliseconds(150))),
              kAbsent);
}

// The recording is 10 frames longer than the kick, so only alignments 0 to 10 fit. An end far
// beyond them must be cut back, and a search from 11 or a score at 1'000'000 has nothing to
// compare and gives 0.
TEST_F(SoundMatcherTest, SearchesOnlyAlignmentsThatFitTheRecording) {
    const Sound recording = mix({{&kick_, 0, 1}}, kick_.frames() + 10);
    const SoundMatcher matcher(recording, kick_);
    EXPECT_EQ(matcher.best(0, 1'000'000).frame, 0U);
    EXPECT_EQ(matcher.best(11, 1'000'000).score, 0);
    EXPECT_EQ(matcher.scoreAt(1'000'000), 0);
}

TEST_F(SoundMatcherTest, RejectsAnEmptyReferenceOrAnotherRate) {
    const Sound recording = mix({});
    EXPECT_THROW(SoundMatcher(recording, Sound({}, kTestRate)), std::invalid_argument);
    // This case relies on kTestRate being something other than 48000.
    EXPECT_THROW(SoundMatcher(recording, makeNoiseBurst(1, milliseconds(10), 48000)),
                 std::invalid_argument);
}

TEST(LevelTest, MeasuresFullScaleSilenceAndEmptyStretches) {
    const Sound square(std::vector<float>{1, -1, 1, -1}, kTestRate);
    // A square wave at full scale is the 0 dB reference. A constant 0.1 gives 20 * log10(0.1) =
    // -20 dB, with a wider tolerance since 0.1F is not exactly 0.1.
    EXPECT_NEAR(levelDb(square, 0, 4), 0, 1e-9);
    EXPECT_NEAR(levelDb(Sound(std::vector<float>(4, 0.1F), kTestRate), 0, 4), -20, 1e-5);
    EXPECT_EQ(levelDb(Sound(std::vector<float>(4), kTestRate), 0, 4),
              -std::numeric_limits<double>::infinity());
    // From 3 to 3 holds no frames: an empty stretch counts as silence instead of dividing by a
    // length of zero.
    EXPECT_EQ(levelDb(square, 3, 3), -std::numeric_limits<double>::infinity());
}

class SoundFileTest : public ::testing::Test {
  protected:
    // Runs after a failed ASSERT too. remove_all accepts a folder that does not exist, as in the
    // test that never creates one.
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The test's name keeps tests that run side by side out of each other's folders. It can be
    // read here because gtest builds the fixture anew while its test is current.
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() /
        ("e2e-sound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(SoundFileTest, KeepsASoundWrittenAndReadBackToSixteenBits) {
    std::filesystem::create_directories(folder_);
    const Sound sound = makeNoiseBurst(7, milliseconds(50), 22050);
    sound.write(folder_ / "burst.wav");
    const Sound back = Sound::read(folder_ / "burst.wav");
    ASSERT_EQ(back.rate(), 22050);
    // Checked with ASSERT before the loop, which indexes both sounds by the same frame.
    ASSERT_EQ(back.frames(), sound.frames());
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        // One step of a 16-bit sample is the most that rounding may change.
        ASSERT_NEAR(back.samples()[i], sound.samples()[i], 1.0 / 32768) << "frame " << i;
    }
}

TEST_F(SoundFileTest, ReadsStereoFilesMixedDownToMono) {
    std::filesystem::create_directories(folder_);
    const auto path = folder_ / "stereo.wav";
    SF_INFO info{.frames = 0,
                 .samplerate = 8000,
                 .channels = 2,
                 .format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
                 .sections = 0,
                 .seekable = 0};
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Two interleaved left and right frames: (0.5, 0) averages to 0.25 and (-0.5, -0.25) to
    // -0.375. The tolerance of 0.01 leaves room for the 8-bit step of 1/128, about 0.008.
    const float frames[] = {0.5F, 0.0F, -0.5F, -0.25F};
    sf_writef_float(file, frames, 2);
    // Closing completes the header and writes out the data, which the read below depends on.
    sf_close(file);
    const Sound back = Sound::read(path);
    ASSERT_EQ(back.frames(), 2U);
    EXPECT_NEAR(back.samples()[0], 0.25, 0.01);
    EXPECT_NEAR(back.samples()[1], -0.375, 0.01);
}

TEST_F(SoundFileTest, ReportsAFileItCannotOpen) {
    // This test does not create the folder, so the path cannot exist.
    EXPECT_THROW(Sound::read(folder_ / "missing.wav"), std::runtime_error);
}

TEST(RecordingTest, MapsFramesToTheClockBothWays) {
    const auto start = Clock::now();
    const Recording recording(Sound(std::vector<float>(kTestRate), kTestRate), start);
    EXPECT_EQ(recording.frameAt(start + milliseconds(500)), kTestRate / 2U);
    // A time before the recording began maps to its first frame.
    EXPECT_EQ(recording.frameAt(start - milliseconds(10)), 0U);
    EXPECT_EQ(recording.timeOf(kTestRate / 4), start + milliseconds(250));
}

}  // namespace
}  // namespace e2e
