// A channel playing real files on the manually clocked device in virtual time: the first fill,
// the refills that follow the play cursor, the end of the data, restarts, positions, volume
// and pan. Every check is on rendered samples or on the stretches the channel wrote.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "support/channel_rig.h"
#include "testkit/SoundFiles.h"

namespace {

using testkit::SoundFileType;

// Bytes of `ms` of 16-bit stereo at 44100 Hz.
constexpr std::int32_t BytesOf(std::int32_t ms) {
    return ms * 4 * 441 / 10;
}
// Media time of `ms`.
constexpr std::int64_t TimeOf(std::int64_t ms) {
    return ms * 10000;
}

class ChannelPlaybackTest : public testing::Test {
  protected:
    // A channel on a fresh file of `seconds` of noise, whose samples land in `samples_`.
    std::unique_ptr<TrkDSMixerChannel> ChannelOnNoise(double seconds) {
        samples_ = rig_.WriteNoise("noise.wav", seconds);
        return rig_.Channel("noise.wav");
    }
    // Notes when (virtual time) and on which thread the channel's end arrives.
    void WatchEnd(TrkDSMixerChannel& channel) {
        channel.SetOnEnd([this](TrkDSMixerChannel* ended) {
            ++ends_;
            endTick_ = platform::GetTickCount();
            endThread_ = std::this_thread::get_id();
            endState_ = ended->State();
        });
    }
    const std::vector<std::int16_t>& Output() const { return rig_.Output(); }

    ChannelRig rig_;
    std::vector<std::int16_t> samples_;
    int ends_ = 0;
    std::uint32_t endTick_ = 0;
    std::thread::id endThread_;
    int endState_ = -1;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const TPositionTimes::Stretch& s) {
    return out << "[" << s.PositionStart << ", " << s.PositionEnd << ") times [" << s.TimeStart
               << ", " << s.TimeEnd << ")";
}

TEST_F(ChannelPlaybackTest, PlayFillsTheWholeBufferAndPlaysIt) {
    auto channel = ChannelOnNoise(10);
    channel->Play();
    EXPECT_EQ(channel->State(), 1);
    EXPECT_EQ(channel->BufferBytes(), 705600u);  // 4 s of 44100 Hz 16-bit stereo
    EXPECT_EQ(channel->EndThreshold(), 282240u);
    ASSERT_EQ(channel->PositionTimes().Index(), 1);
    EXPECT_EQ(channel->PositionTimes().Slot(0),
              (TPositionTimes::Stretch{0, 705600, 0, TimeOf(4000)}));

    rig_.Run(390);  // before the first refill
    EXPECT_EQ(FirstDifference(Output(), 0, samples_, 0, FramesOf(390)), -1);
}

TEST_F(ChannelPlaybackTest, EachRefillRewritesWhatWasPlayedSinceTheLast) {
    auto channel = ChannelOnNoise(10);
    channel->Play();
    rig_.Run(400);
    EXPECT_EQ(channel->PositionTimes().Index(), 2);
    EXPECT_EQ(channel->PositionTimes().Last(),
              (TPositionTimes::Stretch{0, BytesOf(400), TimeOf(4000), TimeOf(4400)}));
    rig_.Run(400);
    EXPECT_EQ(channel->PositionTimes().Last(),
              (TPositionTimes::Stretch{BytesOf(400), BytesOf(800), TimeOf(4400), TimeOf(4800)}));
}

TEST_F(ChannelPlaybackTest, RefillFollowsTheCursorAcrossTheEndOfTheRing) {
    auto channel = ChannelOnNoise(10);
    const TPositionTimes& table = channel->PositionTimes();
    channel->Play();

    rig_.Clock().Advance(400);  // a step, but the cursor has not moved
    EXPECT_EQ(table.Index(), 1);

    rig_.Render(390);
    rig_.Clock().Advance(400);
    EXPECT_EQ(table.Last(), (TPositionTimes::Stretch{0, BytesOf(390), TimeOf(4000), TimeOf(4390)}));

    rig_.Render(3700);  // the cursor goes round the ring's end to 90 ms
    rig_.Clock().Advance(400);
    ASSERT_EQ(table.Index(), 4);
    EXPECT_EQ(table.Slot(2),
              (TPositionTimes::Stretch{BytesOf(390), 705600, TimeOf(4390), TimeOf(8000)}));
    EXPECT_EQ(table.Slot(3), (TPositionTimes::Stretch{0, BytesOf(90), TimeOf(8000), TimeOf(8090)}));

    rig_.Render(500);
    EXPECT_EQ(FirstDifference(Output(), 0, samples_, 0, FramesOf(4590)), -1);
}

TEST_F(ChannelPlaybackTest, TenSecondFileComesOutWholeThenSilence) {
    auto channel = ChannelOnNoise(10);
    WatchEnd(*channel);
    channel->Play();
    rig_.Run(10500);
    EXPECT_EQ(FirstDifference(Output(), 0, samples_, 0, FramesOf(10000)), -1);
    EXPECT_EQ(FirstSound(Output(), FramesOf(10000), FramesOf(500)), -1);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(channel->State(), 0);
}

TEST_F(ChannelPlaybackTest, OneSecondSoundEndsWithinAStepAfterItsLastSample) {
    auto channel = ChannelOnNoise(1);
    WatchEnd(*channel);
    channel->Play();
    rig_.Run(1600);

    EXPECT_EQ(FirstDifference(Output(), 0, samples_, 0, FramesOf(1000)), -1);
    EXPECT_EQ(FirstSound(Output(), FramesOf(1000), FramesOf(600)), -1);
    EXPECT_EQ(channel->State(), 0);
    ASSERT_EQ(ends_, 1);
    EXPECT_GT(endTick_, 1000u);
    EXPECT_LE(endTick_, 1400u);
    EXPECT_EQ(endThread_, std::this_thread::get_id());  // delivered on the main thread
    EXPECT_EQ(endState_, 0);
}

TEST_F(ChannelPlaybackTest, SoundShorterThanAStepIsHeardOnceAndEndsAfterARound) {
    auto channel = ChannelOnNoise(0.2);
    WatchEnd(*channel);
    channel->Play();
    rig_.Run(4390);
    EXPECT_EQ(channel->State(), 1);  // plays silence for a trip round the ring
    rig_.Run(610);

    EXPECT_EQ(FirstDifference(Output(), 0, samples_, 0, FramesOf(200)), -1);
    EXPECT_EQ(FirstSound(Output(), FramesOf(200), FramesOf(4800)), -1);
    ASSERT_EQ(ends_, 1);
    EXPECT_EQ(endTick_, 4400u);  // BufferMs + Interval after Play
}

TEST_F(ChannelPlaybackTest, PlayWhilePlayingDoesNotRestart) {
    auto channel = ChannelOnNoise(3);
    channel->Play();
    rig_.Run(500);
    channel->Play();
    rig_.Run(500);
    EXPECT_EQ(FirstDifference(Output(), 0, samples_, 0, FramesOf(1000)), -1);
}

TEST_F(ChannelPlaybackTest, PositionZeroThenPlayRestartsFromTheStart) {
    auto channel = ChannelOnNoise(3);
    channel->Play();
    rig_.Run(500);
    channel->Position(0);
    EXPECT_EQ(channel->State(), 0);
    channel->Play();
    rig_.Run(1000);
    EXPECT_EQ(FirstDifference(Output(), 0, samples_, 0, FramesOf(500)), -1);
    // The interrupted sound fades out over the first milliseconds of the new one.
    EXPECT_EQ(FirstDifference(Output(), FramesOf(510), samples_, FramesOf(10), FramesOf(990)), -1);
}

// A key press restarts a playing channel while its refill thread waits for its next step.
// Waking that thread could let the scheduler give the press's processor to another thread
// while the press holds the update mutex that every key shares, so a restart wakes nothing and
// the step comes at its time. A stopped channel's thread goes to sleep; Play wakes it.
TEST_F(ChannelPlaybackTest, ARestartLeavesTheNextStepOnTimeAndPlayWakesAStoppedChannel) {
    auto channel = ChannelOnNoise(10);
    const TPositionTimes& table = channel->PositionTimes();
    channel->Play();
    rig_.Run(200);
    channel->Position(0);
    channel->Play();
    rig_.Run(200);  // to the step due 400 ms after the first Play
    EXPECT_EQ(table.Last(), (TPositionTimes::Stretch{0, BytesOf(200), TimeOf(4000), TimeOf(4200)}));

    channel->Stop();
    rig_.Run(1000);  // the thread's wait runs out, and it sleeps
    channel->Play();
    rig_.Run(400);
    EXPECT_EQ(table.Last(), (TPositionTimes::Stretch{0, BytesOf(400), TimeOf(4000), TimeOf(4400)}));
}

TEST_F(ChannelPlaybackTest, PositionMovesTheStartOfTheNextPlay) {
    auto channel = ChannelOnNoise(3);
    channel->Position(1500);
    channel->Play();
    rig_.Run(500);
    EXPECT_EQ(FirstDifference(Output(), 0, samples_, FramesOf(1500), FramesOf(500)), -1);
    EXPECT_EQ(channel->PositionTimes().Slot(0).TimeStart, TimeOf(1500));

    channel->Position(1500);  // on a playing channel: stops it
    EXPECT_EQ(channel->State(), 0);
    rig_.Run(100);
    EXPECT_EQ(FirstSound(Output(), FramesOf(510), FramesOf(90)), -1);
    channel->Play();
    rig_.Run(500);
    EXPECT_EQ(FirstDifference(Output(), FramesOf(600), samples_, FramesOf(1500), FramesOf(500)),
              -1);
}

TEST_F(ChannelPlaybackTest, VolumeAndPanSetBeforePlayApplyAndANewFileResetsThem) {
    auto channel = ChannelOnNoise(1);
    channel->SetVolume(-600);
    channel->SetPan(10000);
    channel->Play();
    rig_.Run(100);
    const double gain = std::pow(10.0, -600 / 2000.0);
    for (std::size_t frame = 0; frame < FramesOf(100); ++frame) {
        ASSERT_EQ(Output()[frame * 2], 0) << "left side at frame " << frame;
        ASSERT_NEAR(Output()[frame * 2 + 1], samples_[frame * 2 + 1] * gain, 1.0)
            << "right side at frame " << frame;
    }

    channel->SetFileName(rig_.Folder().File("noise.wav"));
    EXPECT_EQ(channel->Volume(), 0);
    EXPECT_EQ(channel->Pan(), 0);
    channel->Play();
    rig_.Run(100);
    EXPECT_EQ(FirstDifference(Output(), FramesOf(100), samples_, 0, FramesOf(100)), -1);
}

TEST_F(ChannelPlaybackTest, EightBitFileGetsASmallerBufferAndSilence128AfterItsEnd) {
    rig_.WriteNoise("u8.wav", 0.3, SoundFileType::WavU8, 1, 11025);
    auto channel = rig_.Channel("u8.wav");
    channel->Play();
    EXPECT_EQ(channel->BufferBytes(), 44100u);  // 4 s of 11025 Hz 8-bit mono
    EXPECT_EQ(channel->EndThreshold(), 17640u);
    rig_.Run(1000);
    EXPECT_NE(FirstSound(Output(), 0, FramesOf(300)), -1);
    // Past the end and the resampler's short tail, the byte 128 plays as exact silence.
    EXPECT_EQ(FirstSound(Output(), FramesOf(350), FramesOf(650)), -1);
}
