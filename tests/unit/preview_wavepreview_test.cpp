// The wave preview: the ring between the decoding thread and the audio callback, files decoded
// into samples SDL takes, and the real player on SDL's disk driver, whose output file holds
// exactly what the preview played.

#include "platform/preview/WavePreview.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform/preview/WavePreviewPlayer.h"
#include "platform/preview/WavePreviewRing.h"
#include "platform/preview/WavePreviewSource.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace {

using platform::WavePreviewRing;
using platform::WavePreviewSource;
using testkit::NoiseSamples;
using testkit::SoundFileType;
using testkit::WriteSamples;

// The player needs both bits: a call that carries only one of them is refused, as the flags test
// near the end checks.
constexpr std::uint32_t kPreviewFlags = SND_FILENAME | SND_ASYNC;

// Consecutive byte values make a lost, repeated or swapped byte visible: Counting(5, 7) is 5, 6,
// 7, 8, 9, 10, 11. The value is a byte, so a run past 255 would go on at 0.
std::vector<std::uint8_t> Counting(std::uint8_t from, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), from);
    return bytes;
}

// Asks for one byte more than the ring can hold, so a read that hands out too much shows in the
// size, then trims the buffer to the count Read returned.
std::vector<std::uint8_t> ReadAll(WavePreviewRing& ring) {
    std::vector<std::uint8_t> out(ring.Capacity() + 1);
    out.resize(ring.Read(out.data(), out.size()));
    return out;
}

// ---- the ring ----

TEST(WavePreviewRingTest, BytesComeOutInOrderAcrossTheWrapAndOnlyWhatWasWritten) {
    // Reading 4 of the first 6 bytes leaves 5 and 6 in the ring, hence 8 - 2 = 6 free. Writing 7
    // to 11 makes 7 bytes held and 1 free, and the last read must give 5 to 11 in one piece
    // although they lie on both sides of the wrap.
    WavePreviewRing ring(8);
    ring.Write(Counting(1, 6).data(), 6);
    std::vector<std::uint8_t> first(4);
    ASSERT_EQ(ring.Read(first.data(), 4), 4u);
    EXPECT_EQ(first, Counting(1, 4));
    ASSERT_EQ(ring.Free(), 6u);
    ring.Write(Counting(7, 5).data(), 5);  // runs over the end of the ring
    EXPECT_EQ(ring.Free(), 1u);
    EXPECT_EQ(ReadAll(ring), Counting(5, 7));
    EXPECT_EQ(ring.Free(), 8u);
}

// An empty ring alone must not count as drained, because the decoding thread may merely be behind.
// The mark alone must not either, or the last bytes would be cut off.
TEST(WavePreviewRingTest, DrainedOnlyOnceTheEndIsMarkedAndEverythingRead) {
    WavePreviewRing ring(8);
    ring.Write(Counting(1, 3).data(), 3);
    EXPECT_FALSE(ring.Drained());
    ReadAll(ring);
    EXPECT_FALSE(ring.Drained());  // more may come
    ring.Write(Counting(4, 2).data(), 2);
    ring.MarkEnd();
    EXPECT_FALSE(ring.Drained());
    EXPECT_EQ(ReadAll(ring), Counting(4, 2));
    EXPECT_TRUE(ring.Drained());
}

// ---- the decoded file ----

// The samples SDL gets for 16-bit samples `s` written as a file of some type.
using Expected = std::vector<std::uint8_t> (*)(const std::vector<std::int16_t>&);

// Converts sample by sample and lays the results end to end in the machine's own byte order, which
// is what SDL's SYS formats mean. T sets the output width, so n samples give n * sizeof(T) bytes;
// memcpy avoids writing a T through a byte pointer.
template <class T, class F>
std::vector<std::uint8_t> Each(const std::vector<std::int16_t>& samples, F convert) {
    std::vector<std::uint8_t> bytes(samples.size() * sizeof(T));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const T value = convert(samples[i]);
        std::memcpy(bytes.data() + i * sizeof(T), &value, sizeof(T));
    }
    return bytes;
}

std::vector<std::uint8_t> AsU8(const std::vector<std::int16_t>& s) {
    // Keeps the high byte and moves zero to the middle of the unsigned range: -32768 becomes 0, 0
    // becomes 128 and 32767 becomes 255.
    return Each<std::uint8_t>(s, [](std::int16_t v) { return std::uint8_t((v >> 8) + 128); });
}
std::vector<std::uint8_t> AsS16(const std::vector<std::int16_t>& s) {
    return Each<std::int16_t>(s, [](std::int16_t v) { return v; });
}
std::vector<std::uint8_t> AsS32(const std::vector<std::int16_t>& s) {
    // The 16 bits land in the upper half of the 32, so 1 becomes 65536 and -32768 becomes the
    // lowest 32-bit value without overflow. Files of 24 bits are expected in this form too.
    return Each<std::int32_t>(s, [](std::int16_t v) { return std::int32_t{v} * 65536; });
}
std::vector<std::uint8_t> AsF32(const std::vector<std::int16_t>& s) {
    // Dividing by a power of two is exact for 16-bit values in a float, so the results can be
    // compared byte for byte. The range is -1.0 to just below 1.0.
    return Each<float>(s, [](std::int16_t v) { return static_cast<float>(v) / 32768.0f; });
}

// A wave file of 64-bit float samples, a kind the shared writers do not make.
void WriteDoubleWave(const std::string& path, int channels, int rate,
                     const std::vector<std::int16_t>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion returns from the function it stands in, which is why this helper returns
    // void.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<double> values(samples.begin(), samples.end());
    for (double& value : values) value /= 32768.0;
    // This call counts single samples over all channels, not frames, so the vector's size is the
    // right count for stereo as well.
    sf_write_double(file, values.data(), static_cast<sf_count_t>(values.size()));
    sf_close(file);
}

struct DecodeCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores; each name must also be unique.
    const char* name;
    SoundFileType type;  // ignored when `doubles`
    bool doubles;
    int channels;
    int rate;
    SDL_AudioFormat sdlFormat;
    Expected expected;
};

class WavePreviewSourceTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WavePreviewSourceTest, HandsOnEverySampleInAFormSdlTakes) {
    const DecodeCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("sound");
    // Longer than a ring of two stretches, so the ring is filled, read and filled again.
    const auto samples = NoiseSamples(c.channels, c.rate, 0.5);
    if (c.doubles) {
        WriteDoubleWave(path, c.channels, c.rate, samples);
    } else {
        WriteSamples(path, c.type, c.channels, c.rate, samples);
    }
    auto source = WavePreviewSource::Open(path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Format().rate, c.rate);
    EXPECT_EQ(source->Format().channels, c.channels);
    EXPECT_EQ(source->Format().sdlFormat, c.sdlFormat);

    WavePreviewRing ring(2 * source->StretchBytes());
    std::vector<std::uint8_t> played;
    // Nothing here calls MarkEnd, so the loop ends only because Fill marks the end once the file
    // is decoded. Each round must bring bytes or finish; the assertion inside turns a source that
    // stalls into a failure instead of an endless loop.
    while (!ring.Drained()) {
        source->Fill(ring);
        const auto part = ReadAll(ring);
        ASSERT_TRUE(!part.empty() || ring.Drained());
        played.insert(played.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(source->Ended());
    EXPECT_EQ(played, c.expected(samples));
}

// The sample type on SDL's side follows what the file decodes to: 24-bit and 32-bit waves both
// arrive as 32-bit integers, doubles are narrowed to floats, and the 24-bit FLAC file comes out as
// 16-bit samples.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavePreviewSourceTest,
    ::testing::Values(
        DecodeCase{"Wave8BitMono", SoundFileType::WavU8, false, 1, 11025, AUDIO_U8, AsU8},
        DecodeCase{"Wave16BitStereo", SoundFileType::WavS16, false, 2, 44100, AUDIO_S16SYS, AsS16},
        DecodeCase{"Wave24BitStereo", SoundFileType::WavS24, false, 2, 48000, AUDIO_S32SYS, AsS32},
        DecodeCase{"Wave32BitMono", SoundFileType::WavS32, false, 1, 22050, AUDIO_S32SYS, AsS32},
        DecodeCase{"WaveFloatStereo", SoundFileType::WavFloat, false, 2, 44100, AUDIO_F32SYS,
                   AsF32},
        DecodeCase{"WaveDoubleMono", SoundFileType::WavS16, true, 1, 8000, AUDIO_F32SYS, AsF32},
        DecodeCase{"Flac24BitDecodesTo16", SoundFileType::Flac24, false, 2, 44100, AUDIO_S16SYS,
                   AsS16}),
    [](const auto& info) { return std::string(info.param.name); });

// Each kind of failure gives a null source rather than an exception: text, a file without a byte,
// a missing file and a folder.
TEST(WavePreviewSourceOpenTest, FilesTheMediaLayerCannotReadAreRefused) {
    TempFolder folder;
    folder.Write("notes.txt", "not a sound at all");
    folder.Write("empty.wav", "");
    for (const std::string& path : {folder.File("notes.txt"), folder.File("empty.wav"),
                                    folder.File("missing.wav"), folder.Path(), std::string()}) {
        EXPECT_EQ(WavePreviewSource::Open(path), nullptr) << path;
    }
}

// ---- the player on SDL's disk driver ----

class WavePreviewPlayerTest : public ::testing::Test {
  protected:
    // SDL reads the driver's name when its audio starts, so the variable has to be set before the
    // first player of the suite opens a device.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "disk", 1); }

    // Set anew for each test, since each has its own temporary folder and the disk driver looks up
    // the file name when it opens a device.
    void SetUp() override { setenv("SDL_DISKAUDIOFILE", Output().c_str(), 1); }

    std::string Output() const { return folder_.File("output.raw"); }

    // Waits for the preview to end by itself; the limit only guards against one that never
    // does.
    void WaitUntilDone(platform::WavePreviewPlayer& player) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (player.Playing() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(player.Playing());
    }

    // What the device wrote to its disk file.
    std::vector<std::uint8_t> Played() const {
        // No file means that no device has been opened yet. Callers that poll rely on getting an
        // empty result here instead of a failed read.
        if (!folder_.Exists("output.raw")) return {};
        const std::string bytes = folder_.Read("output.raw");
        return {bytes.begin(), bytes.end()};
    }

    TempFolder folder_;
};

// The output holds `expected` once, whole, with nothing but silence of the byte `silence`
// around it. SDL writes silence while a device is open but not yet started, so a loaded
// machine may put some before the sound.
void ExpectSoundThenSilence(const std::vector<std::uint8_t>& played,
                            const std::vector<std::uint8_t>& expected, std::uint8_t silence) {
    // The search finds the first whole copy of the sound, and everything before and after it must
    // be silence. A second copy, a cut-off start or leftovers of another sound therefore fail the
    // check.
    const auto isSilence = [&](std::uint8_t byte) { return byte == silence; };
    const auto start = std::search(played.begin(), played.end(), expected.begin(), expected.end());
    ASSERT_NE(start, played.end()) << "the sound is not in the output whole";
    EXPECT_TRUE(std::all_of(played.begin(), start, isSilence));
    EXPECT_TRUE(std::all_of(start + static_cast<long>(expected.size()), played.end(), isSilence));
}

TEST_F(WavePreviewPlayerTest, PlaysTheFileOnceAndThenReleasesTheDevice) {
    struct Case {
        SoundFileType type;
        int channels;
        int rate;
        Expected expected;
        // Unsigned 8-bit samples rest at the middle of their range, 0x80, while signed ones rest
        // at 0.
        std::uint8_t silence;
    };
    for (const Case& c : {Case{SoundFileType::WavS16, 2, 22050, AsS16, 0},
                          Case{SoundFileType::WavU8, 1, 11025, AsU8, 0x80},
                          Case{SoundFileType::WavS24, 2, 44100, AsS32, 0}}) {
        const auto samples = NoiseSamples(c.channels, c.rate, 0.2);
        WriteSamples(folder_.File("sound.wav"), c.type, c.channels, c.rate, samples);
        // Made inside the loop so that each round's player is gone before the next one opens its
        // device on the same output file.
        platform::WavePreviewPlayer player;
        ASSERT_TRUE(player.PlaySound(folder_.File("sound.wav"), kPreviewFlags));
        WaitUntilDone(player);
        ExpectSoundThenSilence(Played(), c.expected(samples), c.silence);
    }
}

TEST_F(WavePreviewPlayerTest, AFileItCannotPlayPlaysNothing) {
    folder_.Write("notes.wav", "RIFF but nothing else");
    platform::WavePreviewPlayer player;
    // Success here says only that the call was accepted, not that the file can be played; the
    // missing output file is what shows that nothing sounded.
    EXPECT_TRUE(player.PlaySound(folder_.File("notes.wav"), kPreviewFlags));
    WaitUntilDone(player);
    EXPECT_FALSE(folder_.Exists("output.raw"));  // no device was opened
}

// The long sound lasts 60 s, twice the limit in WaitUntilDone, so waiting for it to play out
// cannot pass for having stopped it.
TEST_F(WavePreviewPlayerTest, ANewPreviewStopsThePreviousOne) {
    WriteSamples(folder_.File("long.wav"), SoundFileType::WavS16, 1, 8000,
                 NoiseSamples(1, 8000, 60.0, 7));
    const auto samples = NoiseSamples(2, 22050, 0.2);
    WriteSamples(folder_.File("short.wav"), SoundFileType::WavS16, 2, 22050, samples);
    platform::WavePreviewPlayer player;
    ASSERT_TRUE(player.PlaySound(folder_.File("long.wav"), kPreviewFlags));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The second call must meet a device that is really running, so the test first waits for bytes
    // in the output. Silence counts as well, as the device is open by then.
    while (Played().empty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(Played().empty());

    ASSERT_TRUE(player.PlaySound(folder_.File("short.wav"), kPreviewFlags));
    WaitUntilDone(player);
    // The short sound's device wrote the file anew, and nothing of the long sound came after.
    ExpectSoundThenSilence(Played(), AsS16(samples), 0);
}

TEST_F(WavePreviewPlayerTest, AnEmptyNameStopsTheSoundAtOnce) {
    WriteSamples(folder_.File("long.wav"), SoundFileType::WavS16, 1, 8000,
                 NoiseSamples(1, 8000, 60.0));
    platform::WavePreviewPlayer player;
    ASSERT_TRUE(player.PlaySound(folder_.File("long.wav"), kPreviewFlags));
    EXPECT_TRUE(player.PlaySound("", kPreviewFlags));
    // Checked without waiting: the sound must have stopped by the time the call returns.
    EXPECT_FALSE(player.Playing());
}

TEST_F(WavePreviewPlayerTest, OnlyAsynchronousPlaybackOfAFileIsOffered) {
    WriteSamples(folder_.File("sound.wav"), SoundFileType::WavS16, 1, 8000,
                 NoiseSamples(1, 8000, 0.1));
    platform::WavePreviewPlayer player;
    // The file itself is playable, so a refusal can only come from the flags: each required bit
    // alone, neither of them, and both with one bit more. A refused call must not start anything
    // either.
    for (const std::uint32_t flags : {SND_FILENAME, SND_ASYNC, 0u, kPreviewFlags | 0x0008u}) {
        EXPECT_FALSE(player.PlaySound(folder_.File("sound.wav"), flags)) << flags;
        EXPECT_FALSE(player.Playing()) << flags;
    }
}

// ---- the Win32 call ----

class RecordingPreview : public platform::WavePreview {
  public:
    bool PlaySound(const std::string& path, std::uint32_t flags) override {
        calls.push_back({path, flags});
        return true;
    }
    // Kept in the order of the calls, with the path as the player received it.
    std::vector<std::pair<std::string, std::uint32_t>> calls;
};

TEST(WavePreviewCallTest, GoesToTheInstalledPlayerWithoutAModuleOnly) {
    RecordingPreview recorder;
    {
        // The recorder stands in for the installed player only within this block, which ends
        // before the calls are compared.
        platform::Service<platform::WavePreview>::Replacement replacement(recorder);
        EXPECT_TRUE(::PlaySound("/sons/caixa.wav", nullptr, kPreviewFlags));
        int module = 0;
        // Any address that is not null will do as a module. The call fails before it reaches the
        // player, so the list below has two entries for three calls; the null name arrives as an
        // empty path.
        EXPECT_FALSE(::PlaySound("/sons/caixa.wav", &module, kPreviewFlags));
        EXPECT_TRUE(::PlaySound(nullptr, nullptr, kPreviewFlags));
    }
    const std::vector<std::pair<std::string, std::uint32_t>> expected{
        {"/sons/caixa.wav", kPreviewFlags}, {"", kPreviewFlags}};
    EXPECT_EQ(recorder.calls, expected);
}

}  // namespace
