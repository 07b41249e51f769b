// The software mixer on rendered samples: levels, pan, sums, sample formats, resampling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/mixer/MixerVoice.h"
#include "support/sound_output_fixture.h"
#include "testkit/SoundFiles.h"

namespace {

using platform::PcmFormat;
using soundtest::BytesOf;
using soundtest::kStereo16At44k;
using soundtest::MakeBuffer;
using soundtest::Write;
using testkit::NoiseSamples;

// Rendering kFrames frames from a looping buffer of kFrames frames at the stream's own rate goes
// through the ring once, so output index i can be compared directly with input index i.
constexpr PcmFormat kMono16At44k{44100, 1, 16};
constexpr std::uint32_t kFrames = 4096;

// Both Playing overloads need OpenDevice() to have run, since they create the buffer on device_.
// Tests that need a stream format or pan per case build their own ManualSoundSystem inside the
// loop instead, so no voice carries over between cases.
class SoundMixerTest : public soundtest::ManualDeviceTest {
  protected:
    // A looping buffer holding `samples` (whole ring), playing.
    LPDIRECTSOUNDBUFFER Playing(const PcmFormat& format, const std::vector<std::uint8_t>& bytes) {
        // The length is passed in frames, not bytes: five bytes of 8-bit mono make 5 frames, while
        // eight bytes of 16-bit stereo make 2. The division drops an incomplete last frame, so
        // callers pass whole frames.
        LPDIRECTSOUNDBUFFER buffer = MakeBuffer(
            *device_, format, static_cast<std::uint32_t>(bytes.size()) / format.FrameBytes());
        Write(*buffer, 0, bytes);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns the buffer.
        EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        return buffer;
    }
    LPDIRECTSOUNDBUFFER Playing(const PcmFormat& format, const std::vector<std::int16_t>& samples) {
        return Playing(format, BytesOf(samples));
    }
};

// Equality can be exact only because nothing alters the samples: source and stream share rate and
// layout, and volume and pan are left untouched.
TEST_F(SoundMixerTest, SixteenBitAtTheStreamRateAtFullLevelIsBitExact) {
    OpenDevice();
    const auto noise = NoiseSamples(2, 44100, double(kFrames) / 44100);
    auto buffer = Playing(kStereo16At44k, noise);
    EXPECT_EQ(Render(kFrames), noise);
}

TEST_F(SoundMixerTest, ChannelLayoutsMapOntoTheStream) {
    struct Case {
        PcmFormat stream;
        PcmFormat source;
        std::vector<std::int16_t> in;
        std::vector<std::int16_t> out;
    };
    // Mono is copied to both sides at full value. Stereo into mono is averaged, not summed: (1000
    // + 3000) / 2 = 2000 and (-2000 + 0) / 2 = -1000.
    const std::vector<Case> cases = {
        {kStereo16At44k, kMono16At44k, {1000, -2000}, {1000, 1000, -2000, -2000}},
        {kMono16At44k, kStereo16At44k, {1000, 3000, -2000, 0}, {2000, -1000}},
        {kMono16At44k, kMono16At44k, {1234, -4321}, {1234, -4321}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.channels << " -> " << c.stream.channels);
        platform::ManualSoundSystem system;
        system.SetOwnFormat(c.stream);
        LPDIRECTSOUND device;
        ASSERT_EQ(system.Create("", &device), DS_OK);
        auto buffer = MakeBuffer(*device, c.source,
                                 static_cast<std::uint32_t>(c.in.size()) / c.source.channels);
        Write(*buffer, 0, BytesOf(c.in));
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        // The buffer plays once, without looping, so the render asks for exactly its length: four
        // stereo output samples are 2 frames, matching the two mono input frames.
        EXPECT_EQ(system.Stream().RenderInt16(static_cast<std::uint32_t>(c.out.size()) /
                                              c.stream.channels),
                  c.out);
    }
}

TEST_F(SoundMixerTest, VolumeMinus600HalvesTheAmplitude) {
    OpenDevice();
    const auto tone = soundtest::Sine(kStereo16At44k, 441, kFrames, 0.8);
    auto buffer = Playing(kStereo16At44k, tone);
    ASSERT_EQ(buffer->SetVolume(-600), DS_OK);
    const auto out = Render(kFrames);
    // Volume is in hundredths of a decibel, so -600 is -6 dB, and 10^(-0.3) is about 0.501. The
    // tolerance of one step below allows for rounding to whole samples.
    const double gain = std::pow(10.0, -600 / 2000.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], tone[i] * gain, 1.0) << "sample " << i;
    }
}

TEST_F(SoundMixerTest, FullPanSilencesTheOppositeSide) {
    struct Case {
        std::int32_t pan;
        int silent;
        int heard;
    };
    // The second and third values are channel offsets within an interleaved frame, 0 for left and
    // 1 for right. The heard side must stay at its original level, not be boosted.
    for (const Case c : {Case{DSBPAN_RIGHT, 0, 1}, Case{DSBPAN_LEFT, 1, 0}}) {
        SCOPED_TRACE(c.pan);
        platform::ManualSoundSystem system;
        LPDIRECTSOUND device;
        ASSERT_EQ(system.Create("", &device), DS_OK);
        // No stream format is set here, so the exact comparison below relies on the system's
        // default stream running at this tone's 48 kHz; a resampled tone would not match sample
        // for sample.
        const auto tone = soundtest::Sine({48000, 2, 16}, 480, kFrames, 0.9);
        auto buffer = MakeBuffer(*device, {48000, 2, 16}, kFrames);
        Write(*buffer, 0, BytesOf(tone));
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const auto out = system.Stream().RenderInt16(kFrames);
        for (std::size_t i = 0; i < out.size(); i += 2) {
            ASSERT_EQ(out[i + c.silent], 0) << "frame " << i / 2;
            ASSERT_EQ(out[i + c.heard], tone[i + c.heard]) << "frame " << i / 2;
        }
    }
}

TEST_F(SoundMixerTest, TwoBuffersSumAndTheSumIsClipped) {
    OpenDevice();
    const auto a = NoiseSamples(2, 44100, double(kFrames) / 44100, 7);
    const auto b = NoiseSamples(2, 44100, double(kFrames) / 44100, 8);
    auto first = Playing(kStereo16At44k, a);
    auto second = Playing(kStereo16At44k, b);
    const auto out = Render(kFrames);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The operands promote to int, so the expected sum cannot wrap before the clamp: 20000 +
        // 20000 gives 40000, then 32767.
        ASSERT_EQ(out[i], std::clamp(a[i] + b[i], -32768, 32767)) << "sample " << i;
    }
}

TEST_F(SoundMixerTest, EightBitSilenceIsSilenceInEitherStreamWidth) {
    for (const std::uint16_t streamBits : {16, 8}) {
        SCOPED_TRACE(streamBits);
        platform::ManualSoundSystem system;
        system.SetOwnFormat({22050, 2, streamBits});
        LPDIRECTSOUND device;
        ASSERT_EQ(system.Create("", &device), DS_OK);
        const PcmFormat eightBit{22050, 1, 8};
        auto buffer = MakeBuffer(*device, eightBit, 1000);
        Write(*buffer, 0, std::vector<std::uint8_t>(1000, 128));
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const auto bytes = system.Stream().Render(2000);
        // Unsigned 8-bit PCM is centred on 128 and 16-bit PCM on 0. A zero 16-bit sample is two
        // zero bytes, so one bytewise check serves both widths. The 2000 frames rendered cover the
        // 1000-frame loop twice, including its seam.
        const std::uint8_t silence = streamBits == 8 ? 128 : 0;
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [&](auto b) { return b == silence; }));
    }
}

TEST_F(SoundMixerTest, EightBitSamplesScaleToSixteenBits) {
    OpenDevice();
    // Each byte becomes (b - 128) * 256, so 64 gives -16384 and 255 gives 32512, short of 32767.
    // Every value appears twice because the mono source feeds both stream channels.
    auto buffer = Playing(PcmFormat{44100, 1, 8}, std::vector<std::uint8_t>{0, 64, 128, 192, 255});
    EXPECT_EQ(Render(5), (std::vector<std::int16_t>{-32768, -32768, -16384, -16384, 0, 0, 16384,
                                                    16384, 32512, 32512}));
}

TEST_F(SoundMixerTest, EightBitStreamRoundsAndClips) {
    OpenDevice({44100, 1, 8});
    // Samples are divided by 256, rounded and offset by 128. 383 / 256 is about 1.496 and rounds
    // down to 1, giving 129; 32767 / 256 rounds up to 128, which would give 256 and is clipped to
    // 255.
    auto buffer = Playing(kMono16At44k, std::vector<std::int16_t>{0, 256, -32768, 32767, 383});
    EXPECT_EQ(system_.Stream().Render(5), (std::vector<std::uint8_t>{128, 129, 0, 255, 129}));
}

TEST_F(SoundMixerTest, ResampledToneKeepsItsFrequency) {
    OpenDevice();
    const PcmFormat source{22050, 2, 16};
    // One second of source holds exactly 1000 cycles of the tone, so the loop joins without a
    // phase jump that would disturb the measured frequency.
    const std::uint32_t sourceFrames = 22050;
    auto buffer = Playing(source, soundtest::Sine(source, 1000, sourceFrames));
    const auto out = RenderFloat(44100);
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const double hz = soundtest::MeasuredFrequency(soundtest::Channel(out, 2, channel), 44100);
        EXPECT_NEAR(hz, 1000.0, 1.0);
    }
    // Two stream frames per source frame: a second of output took the whole ring once.
    EXPECT_LT(soundtest::PlayCursor(*buffer), 256u * source.FrameBytes());
}

TEST_F(SoundMixerTest, ResampledToneKeepsItsLevel) {
    OpenDevice({48000, 1, 16});
    const PcmFormat source{44100, 1, 16};
    auto buffer = Playing(source, soundtest::Sine(source, 441, 44100, 0.5));
    const auto out = RenderFloat(48000);
    // The first 480 frames, 10 ms at 48 kHz, are left out so that the start of the resampled sound
    // does not affect the extremes. With about 109 output samples per cycle, some land close
    // enough to each crest for the 0.01 tolerance.
    const auto [low, high] = std::minmax_element(out.begin() + 480, out.end());
    EXPECT_NEAR(*high, 0.5, 0.01);
    EXPECT_NEAR(*low, -0.5, 0.01);
}

}  // namespace
