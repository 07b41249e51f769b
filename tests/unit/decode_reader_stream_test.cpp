// The media stream over libsndfile, on real files written at test time: the PCM format it
// reports, the samples and media times it delivers, the end of the data, exact seeks, the
// decoded head that restarts copy from, and the errors of files it cannot read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaErrors.h"
#include "platform/media/MediaStream.h"
#include "platform/media/MediaTime.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace {

using platform::FramesToMediaTime;
using platform::MediaStream;
using testkit::DecodeAll16;
using testkit::NoiseSamples;
using testkit::SoundFileType;
using testkit::ToneSamples;
using testkit::WriteSamples;
using testkit::WriteTone;
using Bytes = std::vector<std::uint8_t>;

// What one Read gave back. The times start at -1, which no delivered stretch has, so a time that
// was not set does not pass for the start of the file.
struct Stretch {
    HRESULT result = 0;
    Bytes bytes;
    std::int64_t start = -1;
    std::int64_t end = -1;
};

// Makes one Read and cuts the buffer to what the stream says it wrote. The 0xA5 filling makes
// bytes that were counted but not written differ from the expected sound. Read has to set the
// written count on errors and at the end as well, because the buffer is resized to it: left at
// 0xFFFFFFFF, it would ask for 4 GiB.
Stretch ReadStretch(MediaStream& stream, std::uint32_t count) {
    Stretch stretch;
    stretch.bytes.assign(count, 0xA5);
    std::uint32_t written = 0xFFFFFFFF;
    stretch.result =
        stream.Read(stretch.bytes.data(), count, &written, &stretch.start, &stretch.end);
    stretch.bytes.resize(written);
    return stretch;
}

// Copies the samples in the machine's byte order, channels interleaved as they are in the vector.
Bytes AsBytes(const std::vector<std::int16_t>& samples) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(samples.data());
    return Bytes(first, first + samples.size() * sizeof(std::int16_t));
}

// What a PCM file of `type` stores for each 16-bit sample written, as the stream hands it out.
Bytes StoredBytes(SoundFileType type, const std::vector<std::int16_t>& samples) {
    Bytes bytes;
    for (const std::int16_t s : samples) {
        const auto bits = static_cast<std::uint16_t>(s);
        const auto low = static_cast<std::uint8_t>(bits & 0xFF);
        const auto high = static_cast<std::uint8_t>(bits >> 8);
        switch (type) {
            case SoundFileType::WavU8:
            case SoundFileType::AiffS8:
                // Keeps the high byte and moves it to the unsigned range: -32768 becomes 0, 0
                // becomes 128 and 32767 becomes 255. AIFF stores signed bytes, but the stream
                // hands them out unsigned like WAV's, so both types share this case.
                bytes.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
                break;
            case SoundFileType::WavS24:
                // The 16 bits become the top of the wider sample and the low byte is zero, in
                // little-endian order: 0x1234 gives 00 34 12, and 00 00 34 12 for 32 bits below.
                bytes.insert(bytes.end(), {0, low, high});
                break;
            case SoundFileType::WavS32:
                bytes.insert(bytes.end(), {0, 0, low, high});
                break;
            case SoundFileType::WavFloat: {
                // Full scale is 1.0: -32768 gives -1.0 and 16384 gives 0.5. A float holds each of
                // these values exactly, so comparing bytes is fair.
                const float value = s / 32768.0f;
                const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
                bytes.insert(bytes.end(), raw, raw + sizeof value);
                break;
            }
            default:
                // The 16-bit types. AIFF keeps its samples big-endian in the file, but the stream
                // delivers them low byte first like WAV's.
                bytes.insert(bytes.end(), {low, high});
        }
    }
    return bytes;
}

class StreamTest : public ::testing::Test {
  protected:
    // Returns null after a failed open and records the failure without stopping the test, so
    // callers assert on the pointer before they use it.
    std::unique_ptr<MediaStream> Open(const std::string& path) {
        std::unique_ptr<MediaStream> stream;
        const HRESULT result = MediaStream::Open(path, &stream);
        EXPECT_EQ(result, 0) << path;
        return stream;
    }

    // Also checks that a failed open leaves no stream behind. The code is handed back unjudged;
    // the caller compares it.
    HRESULT OpenFails(const std::string& path) {
        std::unique_ptr<MediaStream> stream;
        const HRESULT result = MediaStream::Open(path, &stream);
        EXPECT_EQ(stream, nullptr);
        return result;
    }

    // Being in the base class, it is destroyed after the stream that StreamSeekTest holds, so the
    // file is no longer in use when the folder goes.
    TempFolder folder_;
};

// ---- format and samples ----------------------------------------------------------------

struct FormatCase {
    // Also the file's name, without an extension: the stream must tell the type from the content.
    const char* name;
    SoundFileType type;
    int channels;
    int rate;
    // The WAVE format tag: 1 for integer PCM, 3 for floating point.
    std::uint16_t tag;
    // The width the stream delivers, not the one stored: 24-bit FLAC is listed with 16.
    std::uint16_t bits;
    // Chooses the expected bytes: an independent 16-bit decode for compressed types, StoredBytes
    // for the others, which keep their own width.
    bool compressed;
};

const FormatCase kFormats[] = {
    {"wav_u8_mono_11025", SoundFileType::WavU8, 1, 11025, 1, 8, false},
    {"wav_s16_stereo_44100", SoundFileType::WavS16, 2, 44100, 1, 16, false},
    {"wav_s16_stereo_48000", SoundFileType::WavS16, 2, 48000, 1, 16, false},
    {"wav_s16_three_channels", SoundFileType::WavS16, 3, 44100, 1, 16, false},
    {"wav_s24", SoundFileType::WavS24, 2, 44100, 1, 24, false},
    {"wav_s32", SoundFileType::WavS32, 1, 44100, 1, 32, false},
    {"wav_float", SoundFileType::WavFloat, 2, 44100, 3, 32, false},
    {"aiff_s8_becomes_unsigned", SoundFileType::AiffS8, 1, 16000, 1, 8, false},
    {"aiff_s16", SoundFileType::AiffS16, 2, 44100, 1, 16, false},
    {"flac_16", SoundFileType::Flac16, 2, 44100, 1, 16, true},
    {"flac_24_decodes_to_16", SoundFileType::Flac24, 2, 48000, 1, 16, true},
    {"ogg_vorbis", SoundFileType::OggVorbis, 2, 44100, 1, 16, true},
    {"ogg_opus", SoundFileType::OggOpus, 2, 48000, 1, 16, true},
    {"mp3", SoundFileType::Mp3, 2, 44100, 1, 16, true},
};

TEST_F(StreamTest, ReportsEachFilesPcmFormatDurationAndSamples) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.File(c.name);
        const auto samples = ToneSamples(c.channels, c.rate, 1.0, 441);
        WriteSamples(path, c.type, c.channels, c.rate, samples);
        const auto stream = Open(path);
        ASSERT_NE(stream, nullptr);

        const WAVEFORMATEX format = stream->Format();
        // Bytes in one frame over the channels together: 2 channels of 24 bits give 6, as do 3
        // channels of 16.
        const std::uint16_t blockAlign = c.channels * c.bits / 8;
        EXPECT_EQ(format.wFormatTag, c.tag);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.nSamplesPerSec, static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(format.nBlockAlign, blockAlign);
        EXPECT_EQ(format.nAvgBytesPerSec, static_cast<std::uint32_t>(c.rate) * blockAlign);
        EXPECT_EQ(format.wBitsPerSample, c.bits);
        EXPECT_EQ(format.cbSize, 0);
        // The vector counts each channel's samples separately. The duration must match the frames
        // written for MP3 and Opus too, so padding that an encoder adds may not show in it.
        const auto frames = static_cast<std::int64_t>(samples.size()) / c.channels;
        EXPECT_EQ(stream->Duration(), FramesToMediaTime(frames, c.rate));

        // One read of more than the whole file: every sample, then the end.
        const Bytes expected =
            c.compressed ? AsBytes(DecodeAll16(path)) : StoredBytes(c.type, samples);
        const Stretch stretch = ReadStretch(*stream, format.nAvgBytesPerSec * 2);
        ASSERT_EQ(stretch.result, 0);
        EXPECT_TRUE(stretch.bytes == expected);
        EXPECT_EQ(stretch.start, 0);
        EXPECT_EQ(stretch.end, FramesToMediaTime(expected.size() / blockAlign, c.rate));
        // Asks for exactly one frame, the smallest buffer the stream accepts, so the answer is the
        // end of the data and not a refusal of the size.
        EXPECT_EQ(ReadStretch(*stream, blockAlign).result, MS_S_ENDOFSTREAM);
    }
}

// ---- reading to the end -----------------------------------------------------------------

TEST_F(StreamTest, FillsEachBufferWholeUntilTheDataEndsThenSignalsTheEnd) {
    const std::string path = folder_.File("tone.wav");
    const auto samples = ToneSamples(2, 44100, 0.1, 300);  // 4410 frames
    WriteSamples(path, SoundFileType::WavS16, 2, 44100, samples);
    const auto stream = Open(path);
    ASSERT_NE(stream, nullptr);

    Bytes all;
    std::int64_t expectedStart = 0;
    std::int64_t frames = 0;
    for (;;) {
        // 1000 frames and a stray byte: whole frames are written, the byte stays unused.
        const Stretch stretch = ReadStretch(*stream, 4001);
        // A short read is still a plain success. Of 4410 frames the reads bring four times 1000
        // and then 410; the end is signalled by the read after that.
        ASSERT_EQ(stretch.result, 0);
        EXPECT_EQ(stretch.start, expectedStart);
        frames += stretch.bytes.size() / 4;
        // The end comes from the total of frames, not from adding up lengths. 1000 frames last
        // 226757.37 units of 100 ns, so rounding each stretch separately would let the times drift
        // from the samples.
        EXPECT_EQ(stretch.end, FramesToMediaTime(frames, 44100));
        expectedStart = stretch.end;
        all.insert(all.end(), stretch.bytes.begin(), stretch.bytes.end());
        if (stretch.bytes.size() < 4000) break;
    }
    EXPECT_EQ(all, AsBytes(samples));
    // The end is a lasting state: asking again gives the same answer and writes nothing.
    for (int again = 0; again < 2; ++again) {
        const Stretch end = ReadStretch(*stream, 4000);
        EXPECT_EQ(end.result, MS_S_ENDOFSTREAM);
        EXPECT_TRUE(end.bytes.empty());
    }
}

TEST_F(StreamTest, RefusesABufferSmallerThanOneFrame) {
    const std::string path = folder_.File("tone.wav");
    WriteTone(path, SoundFileType::WavS16, 2, 44100, 0.1, 300);
    const auto stream = Open(path);
    ASSERT_NE(stream, nullptr);
    // A frame of 16-bit stereo takes 4 bytes, so 3 cannot hold one. This is an error, unlike the
    // stray byte of a larger buffer, which is ignored.
    EXPECT_EQ(ReadStretch(*stream, 3).result, E_INVALIDARG);
    EXPECT_EQ(ReadStretch(*stream, 4).start, 0);  // nothing was consumed
}

TEST_F(StreamTest, ReadsAFileShorterThanOneMillisecond) {
    const std::string path = folder_.File("click.wav");
    const std::vector<std::int16_t> samples = {100, -100, 2000, -2000, 30000, -30000};
    WriteSamples(path, SoundFileType::WavS16, 2, 44100, samples);
    const auto stream = Open(path);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Duration(), FramesToMediaTime(3, 44100));
    // 10000 units of 100 ns are a millisecond. Three frames at 44100 Hz last about 680 units,
    // which a duration kept in whole milliseconds would turn into 0.
    EXPECT_LT(stream->Duration(), 10000);

    const Stretch stretch = ReadStretch(*stream, 4096);
    EXPECT_EQ(stretch.result, 0);
    EXPECT_EQ(stretch.bytes, AsBytes(samples));
    EXPECT_EQ(stretch.end, stream->Duration());
    EXPECT_EQ(ReadStretch(*stream, 4096).result, MS_S_ENDOFSTREAM);
}

// No frames is not an error: the file opens, and the first read already reports the end.
TEST_F(StreamTest, AFileWithoutFramesHasNoDurationAndEndsAtOnce) {
    const std::string path = folder_.File("empty.wav");
    WriteSamples(path, SoundFileType::WavS16, 1, 44100, {});
    const auto stream = Open(path);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Duration(), 0);
    EXPECT_EQ(ReadStretch(*stream, 4096).result, MS_S_ENDOFSTREAM);
}

TEST_F(StreamTest, ASeekPastTheEndEndsTheDataAndASeekBackRestartsIt) {
    const std::string path = folder_.File("tone.wav");
    const auto samples = ToneSamples(1, 8000, 0.5, 300);
    WriteSamples(path, SoundFileType::WavS16, 1, 8000, samples);
    const auto stream = Open(path);
    ASSERT_NE(stream, nullptr);

    // One unit past the end is accepted, and the next read tells that nothing is left. A negative
    // time is refused instead.
    EXPECT_EQ(stream->Seek(stream->Duration() + 1), 0);
    EXPECT_EQ(ReadStretch(*stream, 100).result, MS_S_ENDOFSTREAM);
    EXPECT_EQ(stream->Seek(-1), E_INVALIDARG);
    // Has to undo both the position past the end and the end already reported.
    EXPECT_EQ(stream->Seek(0), 0);
    const Bytes stored = AsBytes(samples);
    EXPECT_EQ(ReadStretch(*stream, 100).bytes, Bytes(stored.begin(), stored.begin() + 100));
}

// ---- exact seeks and the decoded head, per format ---------------------------------------

struct SeekCase {
    // Serves as the file's name and as the suffix of the test's name, so it must be unique and
    // made of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    SoundFileType type;
    int rate;
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const SeekCase& c, std::ostream* out) {
    *out << c.name;
}

class StreamSeekTest : public StreamTest, public ::testing::WithParamInterface<SeekCase> {
  protected:
    // Six seconds of stereo noise: longer than the decoded head, with no period that a
    // stretch from the wrong place could match.
    void SetUp() override {
        path_ = folder_.File(GetParam().name);
        WriteSamples(path_, GetParam().type, 2, GetParam().rate,
                     NoiseSamples(2, GetParam().rate, 6.0));
        // Decoded from the file just written, so that lossy formats are compared with their own
        // decoded sound and not with the original noise.
        reference_ = AsBytes(DecodeAll16(path_));
        stream_ = Open(path_);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the stream
        // without checking it again.
        ASSERT_NE(stream_, nullptr);
    }

    std::int64_t Rate() const { return GetParam().rate; }
    std::int64_t ReferenceFrames() const {
        // Each format in the list below is delivered as 16-bit stereo, hence 4 bytes a frame here
        // and in the offsets of the other helpers.
        return static_cast<std::int64_t>(reference_.size() / 4);
    }

    // Cut at the end of the reference, as a read is cut at the end of the file: 0.3 s asked for
    // 100 frames before the end gives 100 frames. The start frame must not lie past the end.
    Bytes ReferenceFrom(std::int64_t frame, std::int64_t frames) const {
        const std::int64_t last = std::min(frame + frames, ReferenceFrames());
        return Bytes(reference_.begin() + frame * 4, reference_.begin() + last * 4);
    }

    // Reads the way a channel plays: a 4-second buffer first, then 400 ms refills to the end.
    Bytes PlayThrough() {
        Bytes played;
        // The first stretch must start at time 0, so the stream has to be new or sought to 0
        // before this is called.
        std::int64_t expectedStart = FramesToMediaTime(0, GetParam().rate);
        std::uint32_t count = static_cast<std::uint32_t>(Rate() * 4 * 4);
        for (;;) {
            const Stretch stretch = ReadStretch(*stream_, count);
            if (stretch.result == MS_S_ENDOFSTREAM) break;
            EXPECT_EQ(stretch.result, 0);
            // Leaves on an error as well, since a stream that keeps failing might never report the
            // end and the loop would not finish.
            if (stretch.result != 0) break;
            EXPECT_EQ(stretch.start, expectedStart);
            expectedStart = stretch.end;
            played.insert(played.end(), stretch.bytes.begin(), stretch.bytes.end());
            count = static_cast<std::uint32_t>(Rate() * 4 * 4 / 10);
        }
        // Each stretch started where the one before ended, so comparing the last end with the
        // total of bytes shows that the times neither skipped nor repeated a frame.
        EXPECT_EQ(expectedStart,
                  FramesToMediaTime(static_cast<std::int64_t>(played.size() / 4), GetParam().rate));
        return played;
    }

    std::string path_;
    Bytes reference_;
    std::unique_ptr<MediaStream> stream_;
};

TEST_P(StreamSeekTest, PlayingAndRestartingDeliversExactlyWhatAContinuousDecodeDelivers) {
    EXPECT_EQ(PlayThrough(), reference_);

    // The stream stands at its end here; further down the restart comes from the middle of the
    // file. Both must lead back to the same bytes.
    ASSERT_EQ(stream_->Seek(0), 0);
    EXPECT_EQ(PlayThrough(), reference_) << "restart after the end";

    ASSERT_EQ(stream_->Seek(0), 0);
    ReadStretch(*stream_, static_cast<std::uint32_t>(Rate() * 5 * 4));  // past the head
    ASSERT_EQ(stream_->Seek(0), 0);
    EXPECT_EQ(PlayThrough(), reference_) << "restart while playing past the head";

    // As the refill thread does between reads: the read after the head takes over a decoder
    // prepared there.
    stream_->PrepareRestart();
    ASSERT_EQ(stream_->Seek(0), 0);
    EXPECT_EQ(PlayThrough(), reference_) << "restart after the end, prepared";
    stream_->PrepareRestart();
    ASSERT_EQ(stream_->Seek(0), 0);
    ReadStretch(*stream_, static_cast<std::uint32_t>(Rate() * 5 * 4));
    // Called while the stream stands at 5 s, after the read above has gone past the head:
    // preparing has to work a second time and from the middle of playing.
    stream_->PrepareRestart();
    ASSERT_EQ(stream_->Seek(0), 0);
    EXPECT_EQ(PlayThrough(), reference_) << "restart while playing past the head, prepared";
}

TEST_P(StreamSeekTest, SeeksLandExactlyOnTheFrameOfTheTime) {
    const std::int64_t rate = Rate();
    // One stream takes these in order, so the seeks jump both forward and back from wherever the
    // last read stopped. At 44100 Hz the group around 4.5 s is 198449, 198450 and 198467, where
    // landing one frame off would show in the noise.
    const std::int64_t frames[] = {
        rate / 2 + 3,     rate * 9 / 2 - 1,
        rate * 9 / 2,     rate * 9 / 2 + 17,
        rate * 5,         rate * 2,
        rate * 6 - 100,   rate * 5 + 1,
        rate * 4 + 12345, 1,
        rate * 11 / 2,    0,
    };
    for (const std::int64_t frame : frames) {
        SCOPED_TRACE(frame);
        // The time must lead back to the very frame it came from, although it is rounded to 100
        // ns: frame 1 at 44100 Hz lies at 226.76 units and may not become frame 0.
        ASSERT_EQ(stream_->Seek(FramesToMediaTime(frame, GetParam().rate)), 0);
        const Stretch stretch =
            ReadStretch(*stream_, static_cast<std::uint32_t>(rate * 3 / 10 * 4));
        ASSERT_EQ(stretch.result, 0);
        EXPECT_EQ(stretch.start, FramesToMediaTime(frame, GetParam().rate));
        EXPECT_TRUE(stretch.bytes == ReferenceFrom(frame, rate * 3 / 10));
    }
}

// Opus runs at 48000 Hz because the codec does not know 44100. MP3 appears twice because at 22050
// Hz its frames hold 576 samples instead of 1152, which changes where a seek can enter the data.
INSTANTIATE_TEST_SUITE_P(Formats, StreamSeekTest,
                         ::testing::Values(SeekCase{"wav", SoundFileType::WavS16, 44100},
                                           SeekCase{"aiff", SoundFileType::AiffS16, 44100},
                                           SeekCase{"flac", SoundFileType::Flac16, 44100},
                                           SeekCase{"ogg", SoundFileType::OggVorbis, 44100},
                                           SeekCase{"opus", SoundFileType::OggOpus, 48000},
                                           SeekCase{"mp3", SoundFileType::Mp3, 44100},
                                           SeekCase{"mp3_22050", SoundFileType::Mp3, 22050}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- files that cannot be read -----------------------------------------------------------

std::string MessageOf(HRESULT code) {
    // Zeroed first, because AMGetErrorText leaves the buffer alone for a code it does not know;
    // the result is then an empty string.
    char text[300] = {};
    AMGetErrorText(code, text, sizeof text);
    return text;
}

TEST_F(StreamTest, AFileThatCannotBeOpenedFailsWithTheSystemsReason) {
    const HRESULT missing = OpenFails(folder_.File("missing.wav"));
    EXPECT_EQ(missing, platform::MediaSystemError(ENOENT));
    EXPECT_EQ(MessageOf(missing), "The file cannot be opened: No such file or directory");

    // A zero byte cannot be part of a file name: nothing is opened in its stead.
    WriteTone(folder_.File("a"), SoundFileType::WavS16, 1, 8000, 0.1, 300);
    // The length of 3 keeps the zero byte in the string. File "a" was written just above, so a
    // path cut at the zero would open it and the test would notice.
    EXPECT_EQ(OpenFails(folder_.File(std::string("a\0b", 3))), platform::MediaSystemError(ENOENT));

    const std::string locked = folder_.File("locked.wav");
    WriteTone(locked, SoundFileType::WavS16, 1, 8000, 0.1, 300);
    // With no permission bits the file exists but cannot be opened, which must give another reason
    // than a missing one.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    if (::geteuid() != 0) {  // the superuser reads any file
        EXPECT_EQ(OpenFails(locked), platform::MediaSystemError(EACCES));
    }
}

TEST_F(StreamTest, AFolderOrAPipeIsRefusedWithoutWaiting) {
    EXPECT_EQ(OpenFails(folder_.Path()), platform::MEDIA_E_NOTAFILE);
    const std::string pipe = folder_.File("pipe.wav");
    // Nobody writes to this pipe. A plain open for reading would block until someone did, so a
    // stream that opens first and checks the kind afterwards would hang the test here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(OpenFails(pipe), platform::MEDIA_E_NOTAFILE);
    EXPECT_EQ(MessageOf(platform::MEDIA_E_NOTAFILE),
              "The path names a folder, a pipe or a device, not a file.");
}

TEST_F(StreamTest, DataThatIsNotSoundIsRefusedWithTheLibrarysReason) {
    WriteTone(folder_.File("good.wav"), SoundFileType::WavS16, 2, 44100, 0.2, 300);
    std::string brokenHeader = folder_.Read("good.wav");
    // RIFX announces big-endian numbers while the rest of the file stays little-endian, so the
    // size of the fmt chunk no longer makes sense. The type is still recognised, which gives a
    // different reason than the text file does.
    brokenHeader.replace(0, 4, "RIFX");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text.wav", "This is a text file, not a sound.\n", "Format not recognised."},
        {"zero_bytes.wav", "", "Format not recognised."},
        {"broken_header.wav", brokenHeader, "Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.Write(c.name, c.bytes);
        const HRESULT code = OpenFails(folder_.File(c.name));
        EXPECT_NE(code, 0);
        EXPECT_EQ(MessageOf(code), c.reason);
    }
}

TEST_F(StreamTest, ACompressedFileCutShortInItsFirstSecondsIsRefused) {
    WriteSamples(folder_.File("full.flac"), SoundFileType::Flac16, 2, 44100,
                 NoiseSamples(2, 44100, 3.0));
    const std::string bytes = folder_.Read("full.flac");
    // About 1.5 s of sound is left. Opening decodes the first seconds into the head, so the damage
    // is met there and not by a later read.
    folder_.Write("cut.flac", bytes.substr(0, bytes.size() / 2));
    const HRESULT code = OpenFails(folder_.File("cut.flac"));
    EXPECT_NE(code, 0);
    EXPECT_EQ(MessageOf(code), "Error : flac decoder lost sync.");
}

TEST_F(StreamTest, CorruptDataAfterTheFirstSecondsFailsTheReadThatReachesIt) {
    WriteSamples(folder_.File("full.flac"), SoundFileType::Flac16, 2, 44100,
                 NoiseSamples(2, 44100, 8.0));
    std::string bytes = folder_.Read("full.flac");
    // Noise hardly compresses, so a place in the bytes is about the same place in time: 7/8 of 8 s
    // is near 7 s, well after what opening decodes. The file keeps its length, and 4000 bytes in
    // it are overwritten.
    for (std::size_t i = bytes.size() * 7 / 8; i < bytes.size() * 7 / 8 + 4000; ++i)
        bytes[i] = static_cast<char>(i * 37);
    folder_.Write("corrupt.flac", bytes);
    const auto stream = Open(folder_.File("corrupt.flac"));
    ASSERT_NE(stream, nullptr);
    Stretch stretch;
    // Reads in 400 ms refills of 70560 bytes until one does not succeed. That one must be an error
    // with a text: reporting the end instead would pass the damage off as a shorter sound.
    do {
        stretch = ReadStretch(*stream, 44100 * 4 / 10 * 4);
    } while (stretch.result == 0);
    EXPECT_NE(stretch.result, MS_S_ENDOFSTREAM);
    EXPECT_FALSE(MessageOf(stretch.result).empty());
}

TEST_F(StreamTest, AnUncompressedFileCutShortPlaysWhatItHolds) {
    const auto samples = ToneSamples(2, 44100, 1.0, 300);
    WriteSamples(folder_.File("full.wav"), SoundFileType::WavS16, 2, 44100, samples);
    const std::string bytes = folder_.Read("full.wav");
    // The header still states a full second, 176400 bytes, but 4000 follow it. Duration and read
    // must go by what is there, unlike the cut FLAC file, which is refused.
    folder_.Write("cut.wav", bytes.substr(0, 44 + 4 * 1000));  // the header and 1000 frames
    const auto stream = Open(folder_.File("cut.wav"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Duration(), FramesToMediaTime(1000, 44100));
    const Bytes stored = AsBytes(samples);
    EXPECT_EQ(ReadStretch(*stream, 8000).bytes, Bytes(stored.begin(), stored.begin() + 4000));
}

TEST_F(StreamTest, AnOggFileCutShortIsMeasuredByDecodingIt) {
    // Cut Ogg files do not state their length; the stream decodes them once to find it.
    WriteSamples(folder_.File("full.ogg"), SoundFileType::OggVorbis, 2, 44100,
                 NoiseSamples(2, 44100, 8.0));
    const std::string bytes = folder_.Read("full.ogg");
    folder_.Write("cut.ogg", bytes.substr(0, bytes.size() * 3 / 4));
    const std::string path = folder_.File("cut.ogg");
    const Bytes reference = AsBytes(DecodeAll16(path));
    const auto stream = Open(path);
    ASSERT_NE(stream, nullptr);
    const auto frames = static_cast<std::int64_t>(reference.size() / 4);
    // Makes sure that the cut left a long piece: three quarters of 8 s is about 6 s, so more than
    // the first seconds must be decoded to measure it.
    EXPECT_GT(frames, 44100 * 5);
    EXPECT_EQ(stream->Duration(), FramesToMediaTime(frames, 44100));

    Bytes played;
    // Reads to the end after the measuring decode, which must have left the stream at its first
    // frame.
    for (Stretch s = ReadStretch(*stream, 65536); s.result == 0; s = ReadStretch(*stream, 65536)) {
        played.insert(played.end(), s.bytes.begin(), s.bytes.end());
    }
    EXPECT_TRUE(played == reference);
}

TEST_F(StreamTest, AnMp3FileThatStatesMoreFramesThanItHoldsEndsWhereItsDataEnds) {
    WriteSamples(folder_.File("full.mp3"), SoundFileType::Mp3, 2, 44100,
                 NoiseSamples(2, 44100, 8.0));
    const std::string bytes = folder_.Read("full.mp3");
    // Cut inside the decoded head and after it: the first is found when opening, the second
    // by the read that reaches it.
    for (const std::size_t kept : {bytes.size() / 4, bytes.size() * 3 / 4}) {
        SCOPED_TRACE(kept);
        folder_.Write("cut.mp3", bytes.substr(0, kept));
        const std::string path = folder_.File("cut.mp3");
        const Bytes reference = AsBytes(DecodeAll16(path));
        const auto stream = Open(path);
        ASSERT_NE(stream, nullptr);
        // The duration stays the one the file states, so it is longer than the sound. Where
        // playing ends has to come from the reads, not from the duration.
        EXPECT_GT(stream->Duration(), FramesToMediaTime(reference.size() / 4, 44100));

        // The second pass starts after the true end has been met once; it must deliver the same
        // bytes and end at the same place.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(stream->Seek(0), 0);
            Bytes played;
            Stretch s = ReadStretch(*stream, 70560);
            for (; s.result == 0; s = ReadStretch(*stream, 70560)) {
                played.insert(played.end(), s.bytes.begin(), s.bytes.end());
            }
            EXPECT_EQ(s.result, MS_S_ENDOFSTREAM);
            EXPECT_TRUE(played == reference);
        }
    }
}

TEST_F(StreamTest, OpensTheExactBytesOfAPathThatIsNotUtf8) {
    // Neither 0xE9 before a space nor 0xFF is valid UTF-8. Converting or checking the path as text
    // on the way would miss the file or refuse it.
    const std::string path = folder_.File("caf\xE9 \xFF.wav");
    WriteTone(path, SoundFileType::WavS16, 1, 8000, 0.1, 300);
    EXPECT_NE(Open(path), nullptr);
}

TEST(MediaErrorText, CopiesTheTextTruncatedToTheBufferOrGivesNothingForForeignCodes) {
    const std::string full = "The path names a folder, a pipe or a device, not a file.";
    char text[8];
    std::memset(text, 'x', sizeof text);
    // The count leaves out the closing zero: 8 bytes hold 7 characters and the terminator. With a
    // size of 0 not even the terminator fits, and the count is 0.
    EXPECT_EQ(AMGetErrorText(platform::MEDIA_E_NOTAFILE, text, sizeof text), 7u);
    EXPECT_STREQ(text, full.substr(0, 7).c_str());
    EXPECT_EQ(AMGetErrorText(platform::MEDIA_E_NOTAFILE, text, 0), 0u);

    // Filled anew so that the text of the first call is gone: the 'x' still there at the end shows
    // that neither an unknown code nor 0 wrote to the buffer.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(AMGetErrorText(static_cast<HRESULT>(0x80001234u), text, sizeof text), 0u);
    EXPECT_EQ(AMGetErrorText(0, text, sizeof text), 0u);
    EXPECT_EQ(text[0], 'x');
}

}  // namespace
