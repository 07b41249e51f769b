// The recorder on the manual back end: what the stream received is what the file holds, bit
// for bit, from the first block after Start to the last block before Stop; the retro span
// saves from half a second before its first sound; a ring the writer cannot empty is counted;
// a killed program and a full disk leave files that open.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound/SoundDevice.h"
#include "record/Recorder.h"
#include "support/sound_output_fixture.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace {

using platform::PcmFormat;
using record::Recorder;
using record::RecordFileType;
using record::RetroResult;

constexpr PcmFormat kStereo16At48k{48000, 2, 16};
constexpr PcmFormat kMono8At44k{44100, 1, 8};

// The file's samples as 16-bit values, and the stream's bytes the same way (8-bit unsigned
// samples shifted to signed 16-bit, as the file stores them).
std::vector<std::int16_t> FileSamples(const std::string& path) {
    return testkit::DecodeAll16(path);
}

std::vector<std::int16_t> StreamSamples(const std::vector<std::uint8_t>& bytes,
                                        const PcmFormat& format) {
    if (format.bits == 16) return soundtest::SamplesOf(bytes);
    std::vector<std::int16_t> samples(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) samples[i] = (bytes[i] - 128) * 256;
    return samples;
}

sf_count_t FramesIn(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return -1;
    sf_close(file);
    return info.frames;
}

// The size a WAV file's data chunk declares: what players that trust the header will play.
std::uint32_t DeclaredWavDataBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::size_t data = bytes.find("data");
    std::uint32_t size = 0;
    if (data != std::string::npos) std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    return size;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t to) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// A limit on the size of the files this process writes stands for a full disk: a write past it
// fails (EFBIG) as one on a full disk does (ENOSPC).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

class RecorderTest : public soundtest::ManualDeviceTest {
  protected:
    void Open(const PcmFormat& format, std::uint32_t retroMinutes = 1,
              std::size_t ringBytes = Recorder::kRingBytes) {
        format_ = format;
        OpenDevice(format);
        recorder_ = std::make_unique<Recorder>(retroMinutes, ringBytes);
        recorder_->Attach(std::dynamic_pointer_cast<platform::SoundDevice>(device_));
    }

    // Noise from a 44.1 kHz stereo buffer, looping or once.
    void PlayNoise(double seconds, bool looping) {
        const auto frames = static_cast<std::uint32_t>(seconds * 44100);
        std::vector<std::int16_t> noise = testkit::NoiseSamples(2, 44100, seconds);
        noise.resize(std::size_t{frames} * 2);
        sound_ = soundtest::MakeBuffer(*device_, soundtest::kStereo16At44k, frames);
        soundtest::Write(*sound_, 0, soundtest::BytesOf(noise));
        ASSERT_EQ(sound_->Play(0, 0, looping ? DSBPLAY_LOOPING : 0), DS_OK);
    }

    // `count` blocks of `frames` frames as the stream received them.
    std::vector<std::uint8_t> RenderBlocks(std::uint32_t count, std::uint32_t frames) {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::vector<std::uint8_t> block = system_.Stream().Render(frames);
            bytes.insert(bytes.end(), block.begin(), block.end());
        }
        return bytes;
    }

    // Seconds of sound in 10 ms blocks, much faster than a stream would ask for them: the
    // writer is given time to empty the ring whenever it is half full, so that nothing is
    // lost however slowly a busy machine runs it.
    std::vector<std::uint8_t> RenderSeconds(double seconds) {
        const std::uint32_t block = format_.rate / 100;
        std::vector<std::uint8_t> bytes;
        for (auto i = static_cast<std::uint32_t>(seconds * 100); i > 0; --i) {
            const std::vector<std::uint8_t> rendered = RenderBlocks(1, block);
            bytes.insert(bytes.end(), rendered.begin(), rendered.end());
            WaitForTheWriterBelowHalf();
        }
        return bytes;
    }

    void WaitForTheWriterBelowHalf() const {
        const platform::RecordRing& ring = recorder_->Ring();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ring.WritePosition() - ring.ReadPosition() > ring.CapacityBytes() / 2 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    RetroResult SaveRetro(const std::string& path) {
        recorder_->SaveRetro(path, RecordFileType::Flac);
        for (int i = 0; i < 1000; ++i) {
            if (std::optional<RetroResult> done = recorder_->RetroDone()) return *done;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the retro span was not saved within 10 s";
        return {};
    }

    TempFolder folder_;
    PcmFormat format_;
    LPDIRECTSOUNDBUFFER sound_;
    std::unique_ptr<Recorder> recorder_;
};

struct TakeCase {
    const char* name;
    PcmFormat format;
    RecordFileType type;
    std::uint32_t blockFrames;
    std::uint32_t blocksBefore;
    std::uint32_t blocksDuring;
};

constexpr TakeCase kTakeCases[] = {
    {"FLAC 16-bit stereo 48 kHz, the Pulse stream's blocks", kStereo16At48k, RecordFileType::Flac,
     96, 3, 200},
    {"WAV 16-bit stereo 48 kHz, odd blocks", kStereo16At48k, RecordFileType::Wav, 441, 1, 150},
    {"FLAC 8-bit mono 44.1 kHz, SDL's buffers", kMono8At44k, RecordFileType::Flac, 1024, 2, 60},
    {"WAV 8-bit mono 44.1 kHz", kMono8At44k, RecordFileType::Wav, 96, 5, 300},
    {"a take stopped before any block", kStereo16At48k, RecordFileType::Flac, 96, 4, 0},
};

TEST_F(RecorderTest, TheFileHoldsTheStreamsSamplesFromStartToStop) {
    for (const TakeCase& c : kTakeCases) {
        SCOPED_TRACE(c.name);
        Open(c.format);
        PlayNoise(1.5, true);
        const std::string path = folder_.File(std::string(c.name) + ".take");
        RenderBlocks(c.blocksBefore, c.blockFrames);
        recorder_->Start(path, c.type);
        const std::vector<std::uint8_t> during = RenderBlocks(c.blocksDuring, c.blockFrames);
        const record::TakeResult result = recorder_->Stop();
        RenderBlocks(3, c.blockFrames);
        recorder_.reset();

        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.paths, c.blocksDuring == 0 ? std::vector<std::string>{}
                                                    : std::vector<std::string>{path});
        EXPECT_EQ(result.frames, std::uint64_t{c.blocksDuring} * c.blockFrames);
        EXPECT_EQ(result.lostSeconds, 0.0);
        if (c.blocksDuring == 0) {
            EXPECT_FALSE(std::filesystem::exists(path)) << "a take without sound leaves no file";
            continue;
        }
        EXPECT_EQ(FramesIn(path), sf_count_t{c.blocksDuring} * c.blockFrames);
        EXPECT_TRUE(FileSamples(path) == StreamSamples(during, c.format))
            << "the file differs from what the stream received";
    }
}

// Another device in the same format goes on in the same file; in another format, in a new
// file beside it, since the samples are never converted.
TEST_F(RecorderTest, ATakeFollowsTheDeviceIntoANewFileOnlyWhenTheFormatChanges) {
    struct Case {
        const char* what;
        PcmFormat second;
        bool newFile;
    };
    for (const Case& c : {Case{"same format", soundtest::kStereo16At44k, false},
                          Case{"another rate", kStereo16At48k, true}}) {
        SCOPED_TRACE(c.what);
        const std::string path = folder_.File(std::string(c.what) + ".flac");
        Open(soundtest::kStereo16At44k);
        PlayNoise(1.0, true);
        recorder_->Start(path, RecordFileType::Flac);
        const std::vector<std::uint8_t> first = RenderSeconds(0.5);
        OpenDevice(c.second);
        format_ = c.second;
        recorder_->Attach(std::dynamic_pointer_cast<platform::SoundDevice>(device_));
        PlayNoise(1.0, true);
        const std::vector<std::uint8_t> second = RenderSeconds(0.5);
        const record::TakeResult result = recorder_->Stop();

        if (c.newFile) {
            ASSERT_EQ(result.paths.size(), 2u);
            EXPECT_EQ(result.paths[1], folder_.File(std::string(c.what) + " (2).flac"));
            EXPECT_TRUE(FileSamples(path) == soundtest::SamplesOf(first));
            EXPECT_TRUE(FileSamples(result.paths[1]) == soundtest::SamplesOf(second));
        } else {
            std::vector<std::uint8_t> both = first;
            both.insert(both.end(), second.begin(), second.end());
            EXPECT_EQ(result.paths, std::vector<std::string>{path});
            EXPECT_TRUE(FileSamples(path) == soundtest::SamplesOf(both));
        }
        recorder_.reset();
    }
}

TEST_F(RecorderTest, RetroSpanStartsHalfASecondBeforeItsFirstSound) {
    Open(soundtest::kStereo16At44k);
    std::vector<std::uint8_t> stream = RenderSeconds(2.0);
    PlayNoise(1.0, false);
    const std::vector<std::uint8_t> played = RenderSeconds(3.0);
    stream.insert(stream.end(), played.begin(), played.end());

    const std::string path = folder_.File("retro.flac");
    EXPECT_EQ(SaveRetro(path).outcome, RetroResult::Outcome::Saved);
    const std::size_t frameBytes = 4;
    const std::size_t leadIn = 44100 / 2;
    EXPECT_EQ(FramesIn(path), sf_count_t(stream.size() / frameBytes - 2 * 44100 + leadIn));
    EXPECT_TRUE(
        FileSamples(path) ==
        soundtest::SamplesOf(Slice(stream, (2 * 44100 - leadIn) * frameBytes, stream.size())));
}

TEST_F(RecorderTest, RetroSpanKeepsItsLastMinutesOnly) {
    Open(soundtest::kStereo16At44k, 1);
    PlayNoise(1.0, true);
    const std::vector<std::uint8_t> stream = RenderSeconds(65.0);
    const std::string path = folder_.File("retro.flac");
    EXPECT_EQ(SaveRetro(path).outcome, RetroResult::Outcome::Saved);
    const std::size_t minuteBytes = 60 * 44100 * 4;
    EXPECT_TRUE(FileSamples(path) ==
                soundtest::SamplesOf(Slice(stream, stream.size() - minuteBytes, stream.size())));
}

TEST_F(RecorderTest, RetroSpanOfSilenceSavesNothing) {
    for (const std::uint32_t minutes : {1u, 0u}) {
        SCOPED_TRACE(minutes);
        Open(soundtest::kStereo16At44k, minutes);
        if (minutes == 0) PlayNoise(1.0, true);
        RenderSeconds(1.0);
        const std::string path = folder_.File("nothing.flac");
        EXPECT_EQ(SaveRetro(path).outcome, RetroResult::Outcome::NoSound);
        EXPECT_FALSE(folder_.Exists("nothing.flac"));
    }
}

// A ring smaller than one block drops each one; a small ring drops some, and whatever is not
// in the file was counted.
TEST_F(RecorderTest, WhatTheRingCannotHoldIsCountedAsLost) {
    struct Case {
        std::size_t ringBytes;
        bool allLost;
    };
    for (const Case c : {Case{1024, true}, Case{4096, false}}) {
        SCOPED_TRACE(c.ringBytes);
        Open(soundtest::kStereo16At44k, 1, c.ringBytes);
        PlayNoise(1.0, true);
        const std::string path = folder_.File("lossy.flac");
        recorder_->Start(path, RecordFileType::Flac);
        RenderBlocks(200, 441);
        const record::TakeResult result = recorder_->Stop();
        EXPECT_DOUBLE_EQ(static_cast<double>(result.frames) / 44100 + result.lostSeconds, 2.0);
        if (c.allLost) EXPECT_EQ(result.frames, 0u);
        EXPECT_EQ(FramesIn(path), result.frames == 0 ? -1 : sf_count_t(result.frames));
    }
}

// A program killed while recording leaves a file that opens with what was written up to the
// last second. The child records and kills itself; the same rendering here tells what the
// stream received.
TEST_F(RecorderTest, KilledWhileRecordingLeavesAFileThatOpens) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
    for (const RecordFileType type : {RecordFileType::Flac, RecordFileType::Wav}) {
        const std::string path = folder_.File(type == RecordFileType::Flac ? "k.flac" : "k.wav");
        recorder_.reset();  // no thread of this process may be running at the fork
        EXPECT_EXIT(
            {
                Open(soundtest::kStereo16At44k);
                PlayNoise(1.0, true);
                recorder_->Start(path, type);
                RenderSeconds(3.0);
                while (recorder_->TakeFrames() < 3 * 44100) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                std::raise(SIGKILL);
            },
            testing::KilledBySignal(SIGKILL), "");
        Open(soundtest::kStereo16At44k);
        PlayNoise(1.0, true);
        const std::vector<std::int16_t> stream = soundtest::SamplesOf(RenderSeconds(3.0));
        const std::vector<std::int16_t> file = FileSamples(path);
        ASSERT_GE(file.size(), 2u * 44100 * 2);
        if (type == RecordFileType::Wav) EXPECT_GE(DeclaredWavDataBytes(path), 2u * 44100 * 4);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), stream.begin()));
    }
}

TEST_F(RecorderTest, AFullDiskEndsTheTakeAndKeepsWhatWasWritten) {
    for (const RecordFileType type : {RecordFileType::Flac, RecordFileType::Wav}) {
        const std::string path = folder_.File(type == RecordFileType::Flac ? "f.flac" : "f.wav");
        SCOPED_TRACE(path);
        Open(soundtest::kStereo16At44k);
        PlayNoise(1.0, true);
        record::TakeResult result;
        std::vector<std::uint8_t> stream;
        {
            FileSizeLimit fullDisk(256 * 1024);
            recorder_->Start(path, type);
            stream = RenderSeconds(4.0);
            for (int i = 0; i < 1000 && !recorder_->TakeFailed(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(recorder_->TakeFailed());
            EXPECT_TRUE(recorder_->Recording()) << "the take ends when the program stops it";
            result = recorder_->Stop();
        }
        EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
        EXPECT_FALSE(recorder_->Recording());
        // A FLAC file cut short may call its length unknown; its frames still decode.
        const std::vector<std::int16_t> file = FileSamples(path);
        EXPECT_GT(file.size(), 44100u / 2 * 2);
        EXPECT_LT(file.size(), 4u * 44100 * 2);
        const std::vector<std::int16_t> streamSamples = soundtest::SamplesOf(stream);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), streamSamples.begin()));
    }
}

}  // namespace
