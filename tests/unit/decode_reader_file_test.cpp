// TrkAudioFileReader on real files, as a channel uses it, the errors of files it cannot
// read, and the result check's table of texts.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "decode/rkAudioFileRead.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/MediaStream.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace {

using testkit::DecodeAll16;
using testkit::NoiseSamples;
using testkit::SoundFileType;
using testkit::ToneSamples;
using testkit::WriteSamples;
using Bytes = std::vector<std::uint8_t>;

// Copies the samples' memory as it lies, so a stereo frame becomes four bytes and offsets into the
// result go in steps of 4.
Bytes AsBytes(const std::vector<std::int16_t>& samples) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(samples.data());
    return Bytes(first, first + samples.size() * sizeof(std::int16_t));
}

class ReaderFileTest : public ::testing::Test {
  protected:
    // Reads in the channel's pattern: the whole 4-second buffer, then 400 ms refills, until
    // a read comes back short; checks that the sample times follow each other.
    static Bytes ReadAsAChannel(TrkAudioFileReader& reader) {
        // Counts are in bytes. For 16-bit stereo at 44100 Hz a second is 176400 bytes, so the
        // first read asks for 705600 and each refill for 70560.
        const std::uint32_t second = reader.Format().nAvgBytesPerSec;
        Bytes played;
        std::uint32_t count = second * 4;
        for (;;) {
            Bytes buffer(count);
            // Taken before the read, because the read moves it: the sample must start where the
            // position stood and end where it stands afterwards.
            const std::int64_t position = reader.ReadPosition();
            const std::uint32_t n = reader.Read(buffer.data(), count);
            // Reached when the data ends exactly on a buffer boundary. No sample was delivered, so
            // its times are not compared.
            if (n == 0) break;
            EXPECT_EQ(reader.SampleStartTime(), position);
            EXPECT_EQ(reader.ReadPosition(), reader.SampleEndTime());
            played.insert(played.end(), buffer.begin(), buffer.begin() + n);
            // A short read already marks the end. With 5.5 s of sound the reads bring 4 s, three
            // times 0.4 s, then 0.3 s, and the loop stops without asking again.
            if (n < count) break;
            count = second * 4 / 10;
        }
        return played;
    }

    TempFolder folder_;
};

TEST_F(ReaderFileTest, ReadsAWholeFileAndAgainAfterASeekToTheStart) {
    const std::string path = folder_.File("loop.ogg");
    WriteSamples(path, SoundFileType::OggVorbis, 2, 44100, NoiseSamples(2, 44100, 5.5));
    // Vorbis is lossy, so the noise that was written cannot serve as the expectation; an
    // independent decode of the finished file does.
    const Bytes reference = AsBytes(DecodeAll16(path));
    TrkAudioFileReader reader(path);
    // A start and a length of 0 set no window: the length does not mean "nothing", and the reads
    // below run to the file's full duration.
    reader.SetStartTime(0);
    reader.SetLength(0);

    EXPECT_TRUE(ReadAsAChannel(reader) == reference);
    EXPECT_EQ(reader.SampleEndTime(), reader.Duration());
    Bytes buffer(4096);
    EXPECT_EQ(reader.Read(buffer.data(), 4096), 0u);

    // The reader has reported its end by now. The seek has to clear that state, and the second
    // pass must give the same bytes as the first.
    reader.Seek(0);
    EXPECT_TRUE(ReadAsAChannel(reader) == reference);
}

TEST_F(ReaderFileTest, AWindowOnAFileReadsExactlyItsStretch) {
    const std::string path = folder_.File("tone.wav");
    const auto samples = ToneSamples(2, 44100, 2.0, 440);
    WriteSamples(path, SoundFileType::WavS16, 2, 44100, samples);
    TrkAudioFileReader reader(path);
    reader.SetStartTime(10'000'000);  // 1 s
    reader.SetLength(5'000'000);      // 0.5 s
    // Seeking to 0 lands on the window's start, while the position is still told in the file's own
    // time, hence 10,000,000 and not 0.
    reader.Seek(0);
    EXPECT_EQ(reader.ReadPosition(), 10'000'000);

    // Room for a whole second, twice the window, so the window and not the buffer must limit the
    // read: 0.5 s is 22050 frames, or 88200 bytes.
    Bytes buffer(44100 * 4);
    EXPECT_EQ(reader.Read(buffer.data(), 44100 * 4), 22050u * 4);
    const Bytes stored = AsBytes(samples);
    // Frame 44100 is the file's first second and 66150 is 44100 + 22050, the frame after the
    // window's last.
    EXPECT_TRUE(Bytes(buffer.begin(), buffer.begin() + 22050 * 4) ==
                Bytes(stored.begin() + 44100 * 4, stored.begin() + 66150 * 4));
    EXPECT_EQ(reader.SampleStartTime(), 10'000'000);
    EXPECT_EQ(reader.SampleEndTime(), 15'000'000);
    // The file has another half second after the window, yet the reader treats the window's end as
    // the end of the data.
    EXPECT_EQ(reader.Read(buffer.data(), 4096), 0u);
}

TEST_F(ReaderFileTest, AFileThatCannotBeReadRaisesAnErrorNamingTheFileAndTheReason) {
    folder_.Write("notes.wav", "These are notes, not a sound.\n");
    WriteSamples(folder_.File("full.flac"), SoundFileType::Flac16, 2, 44100,
                 NoiseSamples(2, 44100, 2.0));
    const std::string flac = folder_.Read("full.flac");
    // Half of a FLAC file keeps a valid header, so it is recognised as sound and fails later,
    // while its data is decoded during opening.
    folder_.Write("cut.flac", flac.substr(0, flac.size() / 2));

    // A code of 0 marks a case whose number is not fixed here: the error must then carry some
    // nonzero code, and the text alone tells the reason.
    const struct {
        std::string path;
        HRESULT code;
        std::string reason;
    } cases[] = {
        {folder_.File("missing.wav"), platform::MediaSystemError(ENOENT),
         "The file cannot be opened: No such file or directory"},
        {folder_.Path(), platform::MEDIA_E_NOTAFILE,
         "The path names a folder, a pipe or a device, not a file."},
        {folder_.File("notes.wav"), 0, "Format not recognised."},
        {folder_.File("cut.flac"), 0, "Error : flac decoder lost sync."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            TrkAudioFileReader reader(c.path);
            // Reached only if the constructor returns: the error has to come from opening, before
            // any Read.
            ADD_FAILURE() << "opened";
        } catch (const EAudioReadError& error) {
            EXPECT_EQ(error.Message(),
                      "The audio file \"" + c.path + "\" cannot be read: " + c.reason);
            EXPECT_NE(error.ErrorCode(), 0);
            if (c.code != 0) EXPECT_EQ(error.ErrorCode(), c.code);
        }
    }
}

// Positive codes count as success by the usual HRESULT convention, but not here: 1 raises like a
// failure does.
TEST(CheckAudioReadResult, ReturnsForZeroOnly) {
    EXPECT_NO_THROW(CheckAudioReadResult(0));
    EXPECT_THROW(CheckAudioReadResult(1), EAudioReadError);
}

// The first four codes have the top bit clear, so a check for negative values would let them pass;
// they must raise too.
TEST(CheckAudioReadResult, RaisesEachCodeOfTheTableWithItsText) {
    const struct {
        std::uint32_t code;
        const char* text;
    } table[] = {
        {0x00040001, "The asynchronous update is pending."},
        {0x00040002, "Sample was not updated after forced completion."},
        {0x00040003, "Reached the end of the stream; the sample wasn't updated."},
        {0x08000001, "Invalid buffer size."},
        {0x80004002, "No interface."},
        {0x80004003, "This method tried to access an invalid pointer."},
        {0x80004004, "The update aborted."},
        {0x80040110, "This class cannot be created as part of an aggregate."},
        {0x80040154, "A specified class is not registered in the registration database."},
        {0x80040401,
         "An IMediaStream object could not be removed from an IMultiMediaStream object because "
         "it still contains at least one allocated sample."},
        {0x80040402, "The specified purpose ID can't be used for the call."},
        {0x80040403, "No stream can be found with the specified attributes."},
        {0x80040404, "One or more media streams don't support seeking."},
        {0x80040405, "The stream formats are not compatible."},
        {0x80040406, "This sample already has a pending update."},
        {0x80040407,
         "The object can't accept the call because its initialize function or equivalent has "
         "not been called."},
        {0x80040408, "Source already defined."},
        {0x80040409, "The stream type is not valid for this operation."},
        {0x8004040A, "The IMultiMediaStream object is not in running state."},
        {0x80070057, "One of the parameters is invalid."},
    };
    for (const auto& entry : table) {
        // Codes from 0x80000000 up do not fit a positive HRESULT, which is signed. The table keeps
        // them unsigned and the cast gives the negative value that the error reports back.
        const auto code = static_cast<HRESULT>(entry.code);
        try {
            CheckAudioReadResult(code);
            ADD_FAILURE() << std::hex << entry.code << " did not raise";
        } catch (const EAudioReadError& error) {
            EXPECT_EQ(error.ErrorCode(), code);
            EXPECT_EQ(error.Message(), entry.text);
        }
    }
}

// Codes outside the table take a second path: the media layer is asked for its text, and a code it
// does not know gets the general one. The error keeps the original code either way, so an unknown
// number is not lost.
TEST(CheckAudioReadResult, TakesOtherTextsFromTheMediaLayerOrSaysTheCodeIsUnknown) {
    const struct {
        HRESULT code;
        std::string text;
    } cases[] = {
        {platform::MEDIA_E_NOTAFILE, "The path names a folder, a pipe or a device, not a file."},
        {platform::MediaSystemError(EACCES), "The file cannot be opened: Permission denied"},
        {static_cast<HRESULT>(0x80001234u), "Unrecognized error value."},
        {-1, "Unrecognized error value."},
    };
    for (const auto& c : cases) {
        try {
            CheckAudioReadResult(c.code);
            ADD_FAILURE() << c.code << " did not raise";
        } catch (const EAudioReadError& error) {
            EXPECT_EQ(error.ErrorCode(), c.code);
            EXPECT_EQ(error.Message(), c.text);
        }
    }
}

}  // namespace
