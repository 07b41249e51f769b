// Secondary buffers: cursor, looping, Lock regions, Stop and restart, volume and pan ranges,
// the fade that replaces a cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/dsound/WaveFormat.h"
#include "platform/mixer/MixerVoice.h"
#include "support/sound_output_fixture.h"
#include "testkit/SoundFiles.h"

namespace {

using platform::PcmFormat;
using soundtest::BytesOf;
using soundtest::kStereo16At44k;
using soundtest::MakeBuffer;
using soundtest::PlayCursor;
using soundtest::Write;
using testkit::NoiseSamples;

// The ring holds 1000 frames of 4 bytes, 4000 bytes in all. Lock, Write and the cursor count in
// bytes, while Render and the helpers below count in frames.
constexpr std::uint32_t kRingFrames = 1000;
constexpr std::uint32_t kFrameBytes = 4;
constexpr std::uint32_t kRingBytes = kRingFrames * kFrameBytes;
// Multiplying before dividing keeps the precision; the division then rounds down to whole frames.
constexpr std::uint32_t kFadeFrames = 44100 * platform::kFadeOutMs / 1000;

class SoundBufferTest : public soundtest::ManualDeviceTest {
  protected:
    void SetUp() override {
        OpenDevice();
        buffer_ = MakeBuffer(*device_, kStereo16At44k, kRingFrames);
        // The duration is 1000 ÷ 44100 seconds, which gives exactly one ring of frames. Noise does
        // not repeat within the ring, so output from a wrong offset would not match.
        ring_ = NoiseSamples(2, 44100, double(kRingFrames) / 44100, 3);
        Write(*buffer_, 0, BytesOf(ring_));
    }
    // Frame `frame` of the ring's content, both sides.
    std::vector<std::int16_t> RingFrames(std::uint32_t from, std::uint32_t count) const {
        std::vector<std::int16_t> out;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Wraps like the looping cursor: from 990 with a count of 20 gives frames 990 to 999
            // and then 0 to 9.
            const std::uint32_t frame = (from + i) % kRingFrames;
            out.push_back(ring_[2 * frame]);
            out.push_back(ring_[2 * frame + 1]);
        }
        return out;
    }
    // Positions are frames while the vector holds two samples per frame: Slice(out, 1000, 300)
    // copies samples 2000 to 2599. The range must lie inside the vector, as nothing checks it.
    static std::vector<std::int16_t> Slice(const std::vector<std::int16_t>& frames,
                                           std::uint32_t from, std::uint32_t count) {
        return {frames.begin() + 2 * from, frames.begin() + 2 * (from + count)};
    }

    LPDIRECTSOUNDBUFFER buffer_;
    std::vector<std::int16_t> ring_;
};

TEST_F(SoundBufferTest, LoopingPlayWrapsTheCursorAroundTheRing) {
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = Render(2 * kRingFrames + 300);
    EXPECT_EQ(Slice(out, 0, kRingFrames), ring_);
    EXPECT_EQ(Slice(out, kRingFrames, kRingFrames), ring_);
    EXPECT_EQ(Slice(out, 2 * kRingFrames, 300), RingFrames(0, 300));
    // 2300 frames rendered are two full rounds and 300 frames, so the cursor stands at byte 1200.
    EXPECT_EQ(PlayCursor(*buffer_), 300 * kFrameBytes);
}

TEST_F(SoundBufferTest, PlayWithoutLoopingStopsAtTheEndOfTheRing) {
    ASSERT_EQ(buffer_->Play(0, 0, 0), DS_OK);
    const auto out = Render(kRingFrames + 200);
    EXPECT_EQ(Slice(out, 0, kRingFrames), ring_);
    const auto after = Slice(out, kRingFrames, 200);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](auto s) { return s == 0; }));
    // At the end the cursor goes back to 0 instead of resting at 4000, an offset that
    // SetCurrentPosition refuses.
    EXPECT_EQ(PlayCursor(*buffer_), 0u);
}

TEST_F(SoundBufferTest, LockAcrossTheEndGivesTwoRegions) {
    void* region1 = nullptr;
    void* region2 = nullptr;
    std::uint32_t bytes1 = 0;
    std::uint32_t bytes2 = 0;
    // From byte 3960 only 40 bytes are left before the end, so the other 60 are given as a second
    // region at the start of the ring.
    ASSERT_EQ(buffer_->Lock(kRingBytes - 40, 100, &region1, &bytes1, &region2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 40u);
    EXPECT_EQ(bytes2, 60u);
    // The second region begins at byte 0 of the same memory, so the first lies 3960 bytes after
    // it.
    EXPECT_EQ(static_cast<std::uint8_t*>(region1) - static_cast<std::uint8_t*>(region2),
              kRingBytes - 40);
    EXPECT_EQ(buffer_->Unlock(region1, bytes1, region2, bytes2), DS_OK);

    // The variables still hold the regions of the first lock. Lock must therefore write null and 0
    // for the unused second region, and not just leave it alone.
    ASSERT_EQ(buffer_->Lock(40, 100, &region1, &bytes1, &region2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 100u);
    EXPECT_EQ(region2, nullptr);
    EXPECT_EQ(bytes2, 0u);
    EXPECT_EQ(buffer_->Unlock(region1, bytes1, nullptr, 0), DS_OK);
}

TEST_F(SoundBufferTest, WritesWrappingTheRingArePlayed) {
    const auto tone = soundtest::Sine(kStereo16At44k, 441, 300);
    // The 300 frames start 100 before the end, at byte 3600, so the last 200 land at the start of
    // the ring. Playing from the same byte must give the tone back in one piece.
    Write(*buffer_, kRingBytes - 100 * kFrameBytes, BytesOf(tone));
    ASSERT_EQ(buffer_->SetCurrentPosition(kRingBytes - 100 * kFrameBytes), DS_OK);
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Render(300), tone);
}

TEST_F(SoundBufferTest, BadLockAndUnlockArgumentsAreRejected) {
    void* region1 = nullptr;
    void* region2 = nullptr;
    std::uint32_t bytes1 = 0;
    std::uint32_t bytes2 = 0;
    struct Case {
        const char* what;
        std::uint32_t offset;
        std::uint32_t bytes;
        std::uint32_t flags;
    };
    // Each case breaks one rule only. Valid offsets end at 3999, and a lock may cover the whole
    // ring but not one byte more.
    for (const Case c :
         {Case{"offset at the end", kRingBytes, 4, 0}, Case{"nothing to lock", 0, 0, 0},
          Case{"more than the ring", 0, kRingBytes + 1, 0}, Case{"unknown flags", 0, 4, 0x8}}) {
        EXPECT_EQ(buffer_->Lock(c.offset, c.bytes, &region1, &bytes1, &region2, &bytes2, c.flags),
                  DSERR_INVALIDPARAM)
            << c.what;
    }
    EXPECT_EQ(buffer_->Lock(0, 4, nullptr, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);

    // These 8 bytes end exactly at the end of the ring, so there is no second region and its
    // pointers may be null.
    ASSERT_EQ(buffer_->Lock(kRingBytes - 8, 8, &region1, &bytes1, nullptr, nullptr, 0), DS_OK);
    // Only the address matters, so the bytes stay uninitialised.
    std::uint8_t elsewhere[8];
    EXPECT_EQ(buffer_->Unlock(elsewhere, 8, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer_->Unlock(region1, bytes1 + 1, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer_->Unlock(region1, bytes1, nullptr, 4), DSERR_INVALIDPARAM);
    // The three refused calls did not release the lock, so the matching one still succeeds.
    EXPECT_EQ(buffer_->Unlock(region1, bytes1, nullptr, 0), DS_OK);
}

TEST_F(SoundBufferTest, StopKeepsTheCursorAndPlayGoesOnFromIt) {
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Render(250);
    ASSERT_EQ(buffer_->Stop(), DS_OK);
    EXPECT_EQ(PlayCursor(*buffer_), 250 * kFrameBytes);
    // Renders past the whole fade. The fading tail must not move the cursor, and it must be over
    // before the exact comparison below, or it would be mixed into it.
    Render(2 * kFadeFrames);
    EXPECT_EQ(PlayCursor(*buffer_), 250 * kFrameBytes);
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Render(100), RingFrames(250, 100));
}

TEST_F(SoundBufferTest, SetCurrentPositionMovesTheCursorToAFrame) {
    // 123 × 4 + 3 = 495 lies inside frame 123, so it is rounded down to byte 492.
    ASSERT_EQ(buffer_->SetCurrentPosition(123 * kFrameBytes + 3), DS_OK);
    EXPECT_EQ(PlayCursor(*buffer_), 123 * kFrameBytes);
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Render(10), RingFrames(123, 10));
    EXPECT_EQ(PlayCursor(*buffer_), 133 * kFrameBytes);
    EXPECT_EQ(buffer_->SetCurrentPosition(kRingBytes), DSERR_INVALIDPARAM);
}

TEST_F(SoundBufferTest, StopFadesTheSoundOutInsteadOfCuttingIt) {
    std::vector<std::int16_t> loud(2 * kRingFrames, 30000);
    Write(*buffer_, 0, BytesOf(loud));
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Render(100);
    ASSERT_EQ(buffer_->Stop(), DS_OK);
    const auto out = Render(kFadeFrames + 100);
    // -40 dBFS: the largest step between two samples after the stop.
    const double largestStep = 32768 * std::pow(10.0, -40 / 20.0);
    // Starts at the level played before the stop, so the step into the first faded frame is
    // checked as well.
    std::int16_t previous = 30000;
    for (std::uint32_t i = 0; i < kFadeFrames + 100; ++i) {
        const std::int16_t left = out[2 * i];
        // A plain cut would step from 30000 to 0 at once. The limit is 32768 × 10^-2 = 327.68.
        ASSERT_LE(std::abs(left - previous), largestStep) << "frame " << i;
        ASSERT_LE(left, previous) << "frame " << i;
        previous = left;
    }
    // The fade takes exactly kFadeFrames frames; the first one after it is silent.
    EXPECT_EQ(out[2 * kFadeFrames], 0);
}

TEST_F(SoundBufferTest, RestartPlaysTheNewStartOverTheFadingOldSound) {
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Render(300);
    // The program's restart: stop, rewind, rewrite the whole ring, play.
    ASSERT_EQ(buffer_->Stop(), DS_OK);
    // Rewinding and rewriting while the old sound still fades is the point of the test: the fade
    // must go on with the old samples from frame 300, not with the new content of the ring.
    ASSERT_EQ(buffer_->SetCurrentPosition(0), DS_OK);
    const auto fresh = NoiseSamples(2, 44100, double(kRingFrames) / 44100, 4);
    Write(*buffer_, 0, BytesOf(fresh));
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = Render(kFadeFrames + 50);
    // The buffer has been overwritten, but ring_ still holds the old noise, so the expected tail
    // can be read from it.
    const auto old = RingFrames(300, kFadeFrames);
    // The new noise is read without wrapping, so kFadeFrames + 50 must not exceed the 1000 frames
    // of the ring.
    for (std::uint32_t i = 0; i < kFadeFrames + 50; ++i) {
        // The weight falls in a straight line, from 1 at the first frame to 1/kFadeFrames at the
        // last, and is 0 afterwards.
        const float fade = i < kFadeFrames ? float(kFadeFrames - i) / kFadeFrames : 0.0f;
        for (int c = 0; c < 2; ++c) {
            const float oldPart = i < kFadeFrames ? old[2 * i + c] * fade : 0.0f;
            // The sum of two noises can leave the 16-bit range, so the expected value is clamped
            // as well. The tolerance of 1 allows for rounding in the mix.
            ASSERT_NEAR(out[2 * i + c], std::clamp(fresh[2 * i + c] + oldPart, -32768.f, 32767.f),
                        1.0)
                << "frame " << i << " side " << c;
        }
    }
}

TEST_F(SoundBufferTest, VolumeAndPanOutOfRangeAreRejectedAndKeepTheirValue) {
    struct Case {
        const char* what;
        HRESULT (IDirectSoundBuffer::*set)(std::int32_t);
        std::int32_t value;
        HRESULT expected;
    };
    // The order matters: in each group the accepted full volume or right pan comes before the
    // refused values, so those are the settings that must still hold at the end.
    const Case cases[] = {
        {"volume floor", &IDirectSoundBuffer::SetVolume, -10000, DS_OK},
        {"volume full", &IDirectSoundBuffer::SetVolume, 0, DS_OK},
        {"volume above full", &IDirectSoundBuffer::SetVolume, 1, DSERR_INVALIDPARAM},
        {"volume below floor", &IDirectSoundBuffer::SetVolume, -10001, DSERR_INVALIDPARAM},
        {"pan left", &IDirectSoundBuffer::SetPan, -10000, DS_OK},
        {"pan right", &IDirectSoundBuffer::SetPan, 10000, DS_OK},
        {"pan past left", &IDirectSoundBuffer::SetPan, -10001, DSERR_INVALIDPARAM},
        {"pan past right", &IDirectSoundBuffer::SetPan, 10001, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) EXPECT_EQ(((*buffer_).*c.set)(c.value), c.expected) << c.what;

    // The rejected values left the last valid ones (volume 0, pan right) in force.
    ASSERT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = Render(10);
    for (std::uint32_t i = 0; i < 10; ++i) {
        // With the pan fully right the left side is silent, and at volume 0 the right side passes
        // unchanged. Had a refused value been stored, these samples would not be certain.
        EXPECT_EQ(out[2 * i], 0);
        EXPECT_EQ(out[2 * i + 1], ring_[2 * i + 1]);
    }
}

TEST_F(SoundBufferTest, ControlsNeedTheirCapabilityFlag) {
    // The last argument leaves out every capability flag. The value 0 is valid for both controls,
    // so the refusal can only come from the missing flags.
    auto plain = MakeBuffer(*device_, kStereo16At44k, 100, 0);
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
}

TEST_F(SoundBufferTest, FormatIsTheBuffersOwnAndCannotBeSet) {
    WAVEFORMATEX format;
    std::uint32_t written = 0;
    ASSERT_EQ(buffer_->GetFormat(&format, sizeof format, &written), DS_OK);
    // 18 is the byte size of WAVEFORMATEX, which is why the size of 16 below is refused. The
    // pointer for the written size may be null.
    EXPECT_EQ(written, 18u);
    EXPECT_EQ(platform::FromWaveFormat(format), kStereo16At44k);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(buffer_->GetFormat(&format, 16, nullptr), DSERR_INVALIDPARAM);
    // The buffer refuses even its own format, so the contents are not the reason: the call itself
    // is invalid here.
    EXPECT_EQ(buffer_->SetFormat(&format), DSERR_INVALIDCALL);
}

TEST_F(SoundBufferTest, PlayArgumentsAreChecked) {
    // The first two arguments must be 0, and the looping flag is the only one these tests see
    // accepted.
    EXPECT_EQ(buffer_->Play(1, 0, DSBPLAY_LOOPING), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer_->Play(0, 1, DSBPLAY_LOOPING), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer_->Play(0, 0, 0x10), DSERR_INVALIDPARAM);
}

}  // namespace
