// TrkAudioFileReader's read window, seeks and cut at the window end, over a scripted stream
// whose media times the tests choose.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "decode/rkAudioFileRead.h"

namespace {

// Answers each Read with the next scripted stretch (filling the bytes it says it wrote) and
// the end of the stream once the script is used up; records every call.
class ScriptedStream : public platform::MediaStream {
  public:
    // The result comes last and defaults to 0, so a normal stretch is written as {bytes, start,
    // end}. A non-zero result makes Read ignore the other three fields.
    struct Stretch {
        std::uint32_t bytes;
        std::int64_t start;
        std::int64_t end;
        HRESULT result = 0;
    };

    // With two channels, a frame of blockAlign bytes holds blockAlign × 8 ÷ 2 bits per sample,
    // hence the factor 4: a blockAlign of 4 gives 16 bits.
    ScriptedStream(std::int64_t duration, std::uint16_t blockAlign) : duration_(duration) {
        format_.wFormatTag = WAVE_FORMAT_PCM;
        format_.nChannels = 2;
        format_.nSamplesPerSec = 44100;
        format_.nBlockAlign = blockAlign;
        format_.wBitsPerSample = static_cast<std::uint16_t>(blockAlign * 4);
        format_.nAvgBytesPerSec = 44100u * blockAlign;
    }

    WAVEFORMATEX Format() const override { return format_; }
    std::int64_t Duration() const override { return duration_; }

    HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* written, std::int64_t* start,
                 std::int64_t* end) override {
        // Counted before the script is looked at, so a call answered with the end of the stream
        // counts too. Tests that expect no stream call depend on this.
        ++reads;
        // The output parameters are left untouched here and for a scripted non-zero result, so a
        // reader that used them after such a return would pick up its own old values.
        if (script.empty()) return MS_S_ENDOFSTREAM;
        const Stretch next = script.front();
        script.pop_front();
        if (next.result != 0) return next.result;
        *written = std::min(next.bytes, count);
        *start = next.start;
        *end = next.end;
        return 0;
    }

    // The time is recorded even when seekResult makes the call fail. Seeking does not touch the
    // script: the next Read still takes the front stretch, whatever time was sought.
    HRESULT Seek(std::int64_t time) override {
        seeks.push_back(time);
        return seekResult;
    }

    std::deque<Stretch> script;
    int reads = 0;
    std::vector<std::int64_t> seeks;
    HRESULT seekResult = 0;

  private:
    WAVEFORMATEX format_{};
    std::int64_t duration_;
};

class ReaderWindowTest : public ::testing::Test {
  protected:
    // A 10-second stream of 4-byte frames.
    ReaderWindowTest() {
        // Ten seconds are 100'000'000 units, so one unit of media time is 100 ns. All starts,
        // lengths and positions below are in this unit.
        auto stream = std::make_unique<ScriptedStream>(100'000'000, 4);
        // The pointer must be taken before the move, which leaves the local unique_ptr empty. It
        // does not own the stream and must not be used after the stream is destroyed.
        stream_ = stream.get();
        reader_ = std::make_unique<TrkAudioFileReader>(std::move(stream), "/sounds/kick.wav");
    }

    // The count must not exceed the 65536 bytes of buffer_, as nothing here checks it.
    std::uint32_t Read(std::uint32_t count) { return reader_->Read(buffer_.data(), count); }

    // Reads one scripted stretch of 4096 bytes from `start` to `end`.
    std::uint32_t ReadStretch(std::int64_t start, std::int64_t end) {
        // The stretch is added at the back, so it answers this Read only if the script was empty.
        // If the reader returns without calling the stream, the stretch stays queued for a later
        // Read.
        stream_->script.push_back({4096, start, end});
        return Read(4096);
    }

    ScriptedStream* stream_;
    std::unique_ptr<TrkAudioFileReader> reader_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(65536);
};

TEST_F(ReaderWindowTest, StartsOpenWithTheStreamsFormatAndDurationAndAnEmptyWindow) {
    EXPECT_EQ(reader_->Duration(), 100'000'000);
    EXPECT_EQ(reader_->Format().nBlockAlign, 4);
    EXPECT_EQ(reader_->FileName(), "/sounds/kick.wav");
    EXPECT_EQ(reader_->StartTime(), 0);
    // A length of 0 means that the window has no end, not that nothing can be read.
    EXPECT_EQ(reader_->Length(), 0);
    EXPECT_EQ(reader_->ReadPosition(), 0);
    EXPECT_EQ(reader_->SampleStartTime(), 0);
    EXPECT_EQ(reader_->SampleEndTime(), 0);
}

TEST_F(ReaderWindowTest, AStretchCrossingTheWindowEndIsCutToWholeFrames) {
    reader_->SetLength(333'333);
    EXPECT_EQ(ReadStretch(0, 1'000'000), 1364u);  // 4096 × 333 333 ÷ 1 000 000 = 1365, then 1364
    EXPECT_EQ(reader_->SampleStartTime(), 0);
    // The kept part ends at the window end itself, not at the slightly earlier time that 1364
    // bytes would reach. The position therefore lands exactly on the end, and the next Read finds
    // the window finished.
    EXPECT_EQ(reader_->SampleEndTime(), 333'333);
    EXPECT_EQ(reader_->ReadPosition(), 333'333);

    // The script is empty by now, so asking the stream would also give 0 bytes. Only the count of
    // stream calls shows that the reader stopped by itself.
    EXPECT_EQ(Read(4096), 0u);
    EXPECT_EQ(stream_->reads, 1) << "the window has ended: no stream call";
}

TEST_F(ReaderWindowTest, WithoutAWindowEndOnlyTheStreamsEndStopsReading) {
    // No length was written, so stretches of any span are handed over whole. The two here cover
    // the full duration, 0 to 100'000'000.
    EXPECT_EQ(ReadStretch(0, 50'000'000), 4096u);
    EXPECT_EQ(ReadStretch(50'000'000, 100'000'000), 4096u);
    EXPECT_EQ(reader_->SampleEndTime(), 100'000'000);
    EXPECT_EQ(Read(4096), 0u);
}

TEST_F(ReaderWindowTest, AReadAfterTheEndReturnsNothingAndKeepsPositionAndTimes) {
    EXPECT_EQ(ReadStretch(1'000, 2'000), 4096u);
    // Both codes mean a quiet end, unlike E_ABORT, which raises an error. The scripted times of 0
    // must not replace the 1'000 and 2'000 of the last good read.
    for (const HRESULT end : {MS_S_ENDOFSTREAM, MS_E_NOSTREAM}) {
        stream_->script.push_back({0, 0, 0, end});
        EXPECT_EQ(Read(4096), 0u);
        EXPECT_EQ(reader_->ReadPosition(), 2'000);
        EXPECT_EQ(reader_->SampleStartTime(), 1'000);
        EXPECT_EQ(reader_->SampleEndTime(), 2'000);
    }
}

TEST_F(ReaderWindowTest, AStartAfterTheEndBecomesTheEndAndNothingIsCut) {
    reader_->SetLength(100'000);
    // The start is pulled back from 90'000 to 80'000, which leaves a stretch of zero duration. It
    // ends before the window end at 100'000, so no share has to be worked out and all 4096 bytes
    // are kept.
    EXPECT_EQ(ReadStretch(90'000, 80'000), 4096u);
    EXPECT_EQ(reader_->SampleStartTime(), 80'000);
    EXPECT_EQ(reader_->SampleEndTime(), 80'000);
    EXPECT_EQ(reader_->ReadPosition(), 80'000);
}

TEST_F(ReaderWindowTest, AStretchBeginningAfterTheWindowEndKeepsNothing) {
    reader_->SetLength(100'000);
    // The stretch was taken from the stream, yet none of it lies in the window. The position goes
    // to the window end, 100'000, and not to the 250'000 the stream reported.
    EXPECT_EQ(ReadStretch(150'000, 250'000), 0u);
    EXPECT_EQ(reader_->ReadPosition(), 100'000);
}

TEST_F(ReaderWindowTest, AReadOfZeroBytesRaisesInvalidBufferSizeEvenAtTheWindowEnd) {
    const auto expectInvalidBufferSize = [this] {
        try {
            Read(0);
            // Reached only if Read returns without raising. Without this line a missing error
            // would let the test pass.
            ADD_FAILURE() << "no error";
        } catch (const EAudioReadError& error) {
            EXPECT_EQ(error.ErrorCode(), 0x08000001);
            EXPECT_EQ(error.Message(), "Invalid buffer size.");
        }
    };
    expectInvalidBufferSize();
    reader_->SetLength(100'000);
    // Half of the stretch lies past the window end, so the position stops at 100'000. A normal
    // Read would now return 0, which shows that the size is checked before the window.
    ReadStretch(0, 200'000);
    ASSERT_EQ(reader_->ReadPosition(), 100'000);  // the window has ended
    expectInvalidBufferSize();
    // The one call is the stretch above; neither Read of zero bytes reached the stream.
    EXPECT_EQ(stream_->reads, 1);
}

TEST_F(ReaderWindowTest, AStreamFailureRaisesItsCodeAndNamesTheFile) {
    stream_->script.push_back({0, 0, 0, E_ABORT});
    try {
        Read(4096);
        ADD_FAILURE() << "no error";
    } catch (const EAudioReadError& error) {
        EXPECT_EQ(error.ErrorCode(), E_ABORT);
        EXPECT_EQ(error.Message(),
                  "The audio file \"/sounds/kick.wav\" cannot be read: The update aborted.");
    }
    // A failed read leaves the position where it was.
    EXPECT_EQ(reader_->ReadPosition(), 0);
}

TEST_F(ReaderWindowTest, WritingLengthClampsItToItsRange) {
    // Zero is kept because it stands for no window end. Other values, negative ones included, are
    // raised to at least 100'000 (10 ms) and cut to at most 1'000'000'000'000'000.
    const struct {
        std::int64_t written;
        std::int64_t kept;
    } cases[] = {
        {1, 100'000},
        {-5, 100'000},
        {99'999, 100'000},
        {100'000, 100'000},
        {2'000'000'000'000'000, 1'000'000'000'000'000},
        {0, 0},
    };
    for (const auto& c : cases) {
        reader_->SetLength(c.written);
        EXPECT_EQ(reader_->Length(), c.kept) << c.written;
    }
}

TEST_F(ReaderWindowTest, WritingANegativeStartTimeGivesZero) {
    // A non-zero start is written first, so the zero checked below must come from the negative
    // write and not from the initial state.
    reader_->SetStartTime(50'000);
    reader_->SetStartTime(-7);
    EXPECT_EQ(reader_->StartTime(), 0);
}

TEST_F(ReaderWindowTest, WritingStartTimeAfterThePositionSeeksThere) {
    reader_->SetStartTime(50'000);
    EXPECT_EQ(stream_->seeks, std::vector<std::int64_t>{50'000});
    EXPECT_EQ(reader_->ReadPosition(), 50'000);

    reader_->SetStartTime(20'000);  // before the position: it stays
    // Moving the start back only widens the window; the position is still inside it, so no seek is
    // needed.
    EXPECT_EQ(stream_->seeks.size(), 1u);
    EXPECT_EQ(reader_->ReadPosition(), 50'000);
}

TEST_F(ReaderWindowTest, WritingALengthThatEndsBeforeThePositionSeeksToTheStart) {
    reader_->SetStartTime(1'000'000);
    ReadStretch(1'000'000, 6'000'000);
    // The window now ends at 1'000'000 + 2'000'000 = 3'000'000, before the position of 6'000'000,
    // so the reader goes back to the start.
    reader_->SetLength(2'000'000);
    EXPECT_EQ(stream_->seeks.back(), 1'000'000);
    EXPECT_EQ(reader_->ReadPosition(), 1'000'000);

    ReadStretch(1'000'000, 2'000'000);
    reader_->SetLength(0);  // the start is before the position even without a window end
    EXPECT_EQ(reader_->ReadPosition(), 1'000'000);
    // One seek came from writing the start, one from the length of 2'000'000 and one from the
    // length of 0.
    EXPECT_EQ(stream_->seeks.size(), 3u);
}

TEST_F(ReaderWindowTest, SeeksAreClampedByTheFirstRuleThatApplies) {
    // The order of the rules shows in the third case: 150'000'000 lies past both the duration and
    // the window end at 2'000'000, and the duration wins. In the fourth, the window end is
    // 1'000'000 + 2'000'000 = 3'000'000.
    const struct {
        const char* what;
        std::int64_t start;
        std::int64_t length;
        std::int64_t time;
        std::int64_t landing;
    } cases[] = {
        {"before the start", 50'000, 0, 0, 50'000},
        {"after the duration", 0, 0, 150'000'000, 100'000'000},
        {"after the duration, window end before it", 0, 2'000'000, 150'000'000, 100'000'000},
        {"after the window end", 1'000'000, 2'000'000, 5'000'000, 3'000'000},
        {"inside the window", 1'000'000, 2'000'000, 2'500'000, 2'500'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own stream and reader, so no position or recorded seek carries over
        // from the case before.
        auto stream = std::make_unique<ScriptedStream>(100'000'000, 4);
        ScriptedStream* seen = stream.get();
        TrkAudioFileReader reader(std::move(stream), "x.wav");
        reader.SetStartTime(c.start);
        reader.SetLength(c.length);
        reader.Seek(c.time);
        EXPECT_EQ(reader.ReadPosition(), c.landing);
        // In the first case SetStartTime has already sought to 50'000, so the last recorded seek
        // has that value whether or not Seek calls the stream again.
        EXPECT_EQ(seen->seeks.back(), c.landing);
    }
}

TEST_F(ReaderWindowTest, ASeekToTheDurationPastTheWindowEndLeavesNothingToRead) {
    reader_->SetLength(2'000'000);
    reader_->Seek(150'000'000);
    EXPECT_EQ(Read(4096), 0u);
    // The seek landed on the duration, 100'000'000, far past the window end at 2'000'000, so the
    // reader answers without asking the stream.
    EXPECT_EQ(stream_->reads, 0);
}

TEST_F(ReaderWindowTest, ASeekToTheCurrentPositionDoesNothingEvenOutsideTheWindow) {
    ReadStretch(0, 5'000'000);
    reader_->SetStartTime(1'000'000);
    reader_->SetLength(1'000'000);  // the position, 5 000 000, now lies after the window end
    // Counted after the set-up, because writing the start or the length can itself seek. Only the
    // Seek below can change the number from here on.
    const auto seeksBefore = stream_->seeks.size();
    reader_->Seek(reader_->ReadPosition());
    EXPECT_EQ(stream_->seeks.size(), seeksBefore);
}

TEST_F(ReaderWindowTest, AFailedSeekRaisesAndLeavesThePosition) {
    stream_->seekResult = E_INVALIDARG;
    EXPECT_THROW(reader_->Seek(1'000), EAudioReadError);
    // The position follows a seek only once the stream has accepted it.
    EXPECT_EQ(reader_->ReadPosition(), 0);
}

}  // namespace
