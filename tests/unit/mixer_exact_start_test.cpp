// Starts placed at the exact frame that answers to their trigger, so each sound comes a fixed
// delay after its key whatever the moment within the stream's block; and restarts that leave
// no click. Checked on rendered samples, with the trigger moments on a virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/mixer/MixerVoice.h"
#include "support/sound_output_fixture.h"
#include "support/sync_virtual_time.h"
#include "testkit/SoundFiles.h"

namespace {

using soundtest::BytesOf;
using soundtest::kStereo16At44k;
using soundtest::MakeBuffer;
using soundtest::PlayCursor;
using soundtest::Write;
using testkit::NoiseSamples;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kBlockFrames = 512;
constexpr std::uint32_t kRingFrames = 8000;
constexpr std::uint32_t kFadeFrames = kRate * platform::kFadeOutMs / 1000;
constexpr std::uint32_t kMaxDelayFrames = kRate * platform::kMaxStartDelayMs / 1000;
constexpr std::int64_t kTriggerNs = 1'000'000'000;  // the virtual clock after one second

std::int64_t FramesNs(std::int64_t frames) {
    return frames * 1'000'000'000 / kRate;
}

class LatencyStartTest : public soundtest::ManualDeviceTest {
  protected:
    void SetUp() override {
        OpenDevice();
        buffer_ = MakeBuffer(*device_, kStereo16At44k, kRingFrames);
        ring_ = NoiseSamples(2, kRate, double(kRingFrames) / kRate, 7);
        Write(*buffer_, 0, BytesOf(ring_));
        time_.clock().Advance(1000);
    }

    // `blocks` blocks of the stream, the first frame of the first answering to a trigger
    // `lead` frames before kTriggerNs, each next block continuing the timeline.
    std::vector<std::int16_t> RenderBlocks(std::int64_t lead, std::uint32_t blocks) {
        std::vector<std::int16_t> out;
        for (std::uint32_t b = 0; b < blocks; ++b) {
            const std::int64_t firstFrame =
                kTriggerNs - FramesNs(lead - std::int64_t{b} * kBlockFrames);
            const auto block = system_.Stream().RenderInt16(kBlockFrames, firstFrame);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }

    // The ring's frames from 0, each `delay` frames later in `out`, silence before them.
    void ExpectStartAt(const std::vector<std::int16_t>& out, std::uint32_t delay) const {
        for (std::uint32_t i = 0; i < out.size() / 2; ++i) {
            for (int c = 0; c < 2; ++c) {
                const std::int16_t expected = i < delay ? 0 : ring_[2 * (i - delay) + c];
                ASSERT_EQ(out[2 * i + c], expected) << "frame " << i << " side " << c;
            }
        }
    }

    VirtualTime time_;
    LPDIRECTSOUNDBUFFER buffer_;
    std::vector<std::int16_t> ring_;
};

TEST_F(LatencyStartTest, AStartBeginsAtTheFrameThatAnswersToItsTrigger) {
    struct Case {
        const char* what;
        std::int64_t lead;  // frames from the first frame's trigger moment to the trigger
        std::uint32_t expectedFrame;
    };
    const Case cases[] = {
        {"in the middle of the block", 200, 200},
        {"at the block's first frame", 0, 0},
        {"at the block's last frame", kBlockFrames - 1, kBlockFrames - 1},
        {"in a later block", 700, 700},
        {"before the block (late): at once", -300, 0},
        {"further ahead than the longest delay", 2 * kMaxDelayFrames, kMaxDelayFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(buffer_->Stop(), DS_OK);
        ASSERT_EQ(buffer_->SetCurrentPosition(0), DS_OK);
        system_.Stream().Render(2 * kFadeFrames);  // any earlier case faded out
        ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const std::uint32_t blocks = (c.expectedFrame + 300) / kBlockFrames + 1;
        ExpectStartAt(RenderBlocks(c.lead, blocks), c.expectedFrame);
    }
}

TEST_F(LatencyStartTest, TheCursorStaysUntilTheSoundBegins) {
    ASSERT_EQ(buffer_->SetCurrentPosition(40), DS_OK);
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const std::int64_t lead = 3 * kBlockFrames / 2;
    RenderBlocks(lead, 1);
    EXPECT_EQ(PlayCursor(*buffer_), 40u);
    const auto second =
        system_.Stream().RenderInt16(kBlockFrames, kTriggerNs - FramesNs(lead - kBlockFrames));
    EXPECT_EQ(PlayCursor(*buffer_), 40u + (kBlockFrames / 2) * 4);
    EXPECT_EQ(second[kBlockFrames], ring_[2 * 10]) << "the sound begins at the cursor";
}

TEST_F(LatencyStartTest, WithoutATriggerMomentEveryStartBeginsAtOnce) {
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ExpectStartAt(system_.Stream().RenderInt16(300), 0);
}

TEST_F(LatencyStartTest, ARestartFadesTheOldSoundAtOnceAndStartsTheNewOneOnTime) {
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    system_.Stream().Render(300);
    const auto old = ring_;
    // The program's restart: stop, rewind, rewrite the ring, play.
    ASSERT_EQ(buffer_->Stop(), DS_OK);
    ASSERT_EQ(buffer_->SetCurrentPosition(0), DS_OK);
    ring_ = NoiseSamples(2, kRate, double(kRingFrames) / kRate, 8);
    Write(*buffer_, 0, BytesOf(ring_));
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    constexpr std::uint32_t kDelay = 100;
    const auto out = RenderBlocks(kDelay, 1);
    for (std::uint32_t i = 0; i < kBlockFrames; ++i) {
        const float fade = i < kFadeFrames ? float(kFadeFrames - i) / kFadeFrames : 0.0f;
        for (int c = 0; c < 2; ++c) {
            const float oldPart = i < kFadeFrames ? old[2 * (300 + i) + c] * fade : 0.0f;
            const float newPart = i < kDelay ? 0.0f : ring_[2 * (i - kDelay) + c];
            ASSERT_NEAR(out[2 * i + c], std::clamp(oldPart + newPart, -32768.f, 32767.f), 1.0)
                << "frame " << i << " side " << c;
        }
    }
}

// A loud low tone restarted at its peak: the largest second difference of the output (what a
// click is made of; the tone's own is far below) stays under -40 dBFS.
TEST_F(LatencyStartTest, ARestartAtThePeakOfALoudToneLeavesNoClick) {
    constexpr double kHz = 50.0;
    constexpr std::uint32_t kPeakFrame = kRate / 50 / 4;
    std::vector<std::int16_t> tone(2 * kRingFrames);
    for (std::uint32_t i = 0; i < kRingFrames; ++i) {
        const double s = 0.9 * 32767 * std::sin(2 * std::numbers::pi * kHz * i / kRate);
        tone[2 * i] = tone[2 * i + 1] = static_cast<std::int16_t>(std::lround(s));
    }
    Write(*buffer_, 0, BytesOf(tone));
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    auto out = system_.Stream().RenderInt16(kPeakFrame);
    ASSERT_EQ(buffer_->Stop(), DS_OK);
    ASSERT_EQ(buffer_->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto after = system_.Stream().RenderInt16(2 * kFadeFrames);
    out.insert(out.end(), after.begin(), after.end());
    const double limit = 32768 * std::pow(10.0, -40 / 20.0);
    for (std::size_t i = 2; i < out.size() / 2; ++i) {
        const int second = out[2 * i] - 2 * out[2 * (i - 1)] + out[2 * (i - 2)];
        ASSERT_LE(std::abs(second), limit) << "frame " << i;
    }
}

}  // namespace

// A strike's cue (a pad's note): its moment places the start as a key's moment does, though the
// call comes later, and its gain scales that start alone.
TEST_F(LatencyStartTest, AStrikeStartsAtItsOwnMomentWithItsOwnGain) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> cueNs;  // none: the call's own moment, kTriggerNs
        float gain;
        std::uint32_t expectedFrame;  // with the block's first frame 200 frames before kTriggerNs
    };
    const Case cases[] = {
        {"a key: the call's moment, full level", std::nullopt, 1.0f, 200},
        {"a note struck 100 frames before the call", kTriggerNs - FramesNs(100), 1.0f, 100},
        {"a note struck 150 frames after the first", kTriggerNs + FramesNs(150), 1.0f, 350},
        {"a soft strike", kTriggerNs, 0.25f, 200},
        {"a strike of no velocity", kTriggerNs, 0.0f, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(buffer_->Stop(), DS_OK);
        ASSERT_EQ(buffer_->SetCurrentPosition(0), DS_OK);
        system_.Stream().Render(2 * kFadeFrames);
        ASSERT_EQ(buffer_->PlayHit(DSBPLAY_LOOPING, {c.gain, c.cueNs}), DS_OK);
        const auto out = RenderBlocks(200, 2);
        for (std::uint32_t i = 0; i < out.size() / 2; ++i) {
            for (int s = 0; s < 2; ++s) {
                const float full =
                    i < c.expectedFrame ? 0.0f : ring_[2 * (i - c.expectedFrame) + s];
                ASSERT_NEAR(out[2 * i + s], full * c.gain, 1.0) << "frame " << i << " side " << s;
            }
        }
    }
}

TEST_F(LatencyStartTest, ARestartedSoftStrikeFadesAtItsOwnGainUnderTheNextStrike) {
    constexpr float kSoft = 0.25f;
    ASSERT_EQ(buffer_->PlayHit(DSBPLAY_LOOPING, {kSoft, std::nullopt}), DS_OK);
    system_.Stream().Render(300);
    const auto old = ring_;
    ASSERT_EQ(buffer_->Stop(), DS_OK);
    ASSERT_EQ(buffer_->SetCurrentPosition(0), DS_OK);
    ring_ = NoiseSamples(2, kRate, double(kRingFrames) / kRate, 9);
    Write(*buffer_, 0, BytesOf(ring_));
    ASSERT_EQ(buffer_->PlayHit(DSBPLAY_LOOPING, {1.0f, std::nullopt}), DS_OK);
    const auto out = RenderBlocks(0, 1);
    for (std::uint32_t i = 0; i < kBlockFrames; ++i) {
        const float fade = i < kFadeFrames ? float(kFadeFrames - i) / kFadeFrames : 0.0f;
        for (int c = 0; c < 2; ++c) {
            const float oldPart = i < kFadeFrames ? old[2 * (300 + i) + c] * fade * kSoft : 0.0f;
            ASSERT_NEAR(out[2 * i + c], std::clamp(oldPart + ring_[2 * i + c], -32768.f, 32767.f),
                        1.0)
                << "frame " << i << " side " << c;
        }
    }
}
