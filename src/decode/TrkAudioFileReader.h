#pragma once
// Reads one audio file as PCM, stretch by stretch, into buffers its caller owns, within a
// read window (StartTime, Length) and with seeking. Times are media times: 100-ns units from
// the start of the file. Every failure raises EAudioReadError.
//
// Its owner serialises every call but DecodeAhead, which may run on another thread beside
// them: the reader's own lock keeps that one apart, so the owner's lock need not be held while
// the media layer decodes. DecodeAhead decodes in short slices and lets an owner's call in at
// the end of the slice it is in, so a restart (the owner holding the lock that every key press
// shares) never waits for a whole decode-ahead.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "decode/ReadAhead.h"
#include "platform/media/MediaStream.h"

class TrkAudioFileReader {
  public:
    // Smallest window length other than 0 (10 ms) and largest (100 000 000 s).
    static constexpr std::int64_t kMinLength = 100000;
    static constexpr std::int64_t kMaxLength = 1000000000000000;

    // Opens `fileName` (its bytes as given); the window is the whole file.
    explicit TrkAudioFileReader(const std::string& fileName);
    // Reads from `stream` as if it had opened `fileName`; tests hand in streams whose media
    // times they choose.
    TrkAudioFileReader(std::unique_ptr<platform::MediaStream> stream, const std::string& fileName);
    ~TrkAudioFileReader();
    TrkAudioFileReader(const TrkAudioFileReader&) = delete;
    TrkAudioFileReader& operator=(const TrkAudioFileReader&) = delete;

    // Decodes the next stretch into `buffer`; returns the bytes written, 0 once the data or
    // the window has ended. Fewer bytes than `count` means the end came within this stretch.
    std::uint32_t Read(void* buffer, std::uint32_t count);

    // Decodes on from where the data decoded ahead ends until `bytes` wait ahead of the read
    // position (or the data or the window ends), into the reader's own memory; Read takes from
    // there first. Another call waiting for the reader goes first, at the end of the current
    // slice. Before each slice, without the lock, it lets the stream prepare a restart's read.
    // A failure met here is raised by the Read that reaches it.
    void DecodeAhead(std::uint32_t bytes);

    // Media time one slice of DecodeAhead decodes at most.
    static constexpr std::int64_t kAheadSliceTime = 200000;  // 20 ms

    // Moves the read position, clamped to the window and the duration.
    void Seek(std::int64_t time);

    std::int64_t StartTime() const { return startTime_; }
    void SetStartTime(std::int64_t value);
    // 0 means no window end.
    std::int64_t Length() const { return length_; }
    void SetLength(std::int64_t value);

    std::int64_t Duration() const { return duration_; }
    const WAVEFORMATEX& Format() const { return format_; }
    const std::string& FileName() const { return fileName_; }
    std::int64_t ReadPosition() const { return readPosition_; }
    // Media times of the data the last Read that returned data delivered.
    std::int64_t SampleStartTime() const { return sampleStartTime_; }
    std::int64_t SampleEndTime() const { return sampleEndTime_; }

  private:
    // Locks for one of the owner's calls; a running DecodeAhead gives way at its next slice.
    std::unique_lock<std::mutex> LockForOwner();
    // One slice of DecodeAhead, with the lock held; false once nothing more is to be decoded.
    bool DecodeAheadSlice(std::uint32_t wanted);
    // Reads the rest of `count` after the `got` bytes taken from the data decoded ahead; false
    // when no data came at all.
    bool ReadRest(std::uint8_t* buffer, std::uint32_t count, ReadAhead::Stretch* got);
    // Seek, with the lock held.
    void MoveTo(std::int64_t time);
    // Whether the window has an end at or before `time`.
    bool WindowEndedAt(std::int64_t time) const;
    std::int64_t WindowEnd() const;
    std::uint32_t CutAtWindowEnd(std::uint32_t bytes) const;
    // Raises EAudioReadError for a failed stream call, naming the file.
    void CheckStreamResult(HRESULT code) const;

    WAVEFORMATEX format_{};
    std::string fileName_;
    std::unique_ptr<platform::MediaStream> stream_;
    std::int64_t duration_ = 0;
    std::int64_t readPosition_ = 0;
    std::int64_t startTime_ = 0;
    std::int64_t length_ = 0;
    std::int64_t sampleStartTime_ = 0;
    std::int64_t sampleEndTime_ = 0;
    ReadAhead ahead_;
    // Guards the stream and every member that DecodeAhead uses.
    std::mutex mutex_;
    // Owner calls waiting for mutex_.
    std::atomic<int> ownersWaiting_{0};
};
