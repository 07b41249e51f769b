#pragma once
// One sound file played on a mixer: a looping buffer of 4 seconds of the file's own format,
// filled from the file's reader and kept ahead of the play cursor by the channel's refill
// thread, which also stops the channel at the end of the data and tells the main thread.
//
// Every call comes from the main thread, except the refill, which runs on the refill thread.
// The channel's state is guarded by the system-wide update mutex "rkDSMCUpd<n>" (in practice
// the one named with 0, shared by every channel of every running copy of the program). A
// locked operation that cannot take it within 250 ms does nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/TPositionTimes.h"
#include "platform/dsound/DSound.h"

namespace platform {
class NamedMutex;
class NotifyWindow;
}  // namespace platform
class TrkAudioFileReader;
class TrkDSMixer;
class TrkUpdateChannelThread;

class TrkDSMixerChannel {
  public:
    using TNotifyEvent = std::function<void(TrkDSMixerChannel* channel)>;

    // The message that carries the end of the data to the main thread.
    static constexpr std::uint32_t kEndMessage = 1025;
    static constexpr const char* kMutexPrefix = "rkDSMCUpd";

    // Starts stopped and without a file, and registers with `mixer`.
    explicit TrkDSMixerChannel(TrkDSMixer* mixer);
    ~TrkDSMixerChannel();
    TrkDSMixerChannel(const TrkDSMixerChannel&) = delete;
    TrkDSMixerChannel& operator=(const TrkDSMixerChannel&) = delete;

    // Closes the current file and opens `name`; an empty name leaves the channel without a
    // file. Raises the reader's EAudioReadError, or an error for a file that is empty or has
    // a channel count or sample width the channel cannot play.
    void SetFileName(const std::string& name);
    // The same, but opens `pathToOpen` while FileName becomes `name` (the key map looks
    // channels up by their upper-case path; the file is opened by its real one).
    void SetFileName(const std::string& name, const std::string& pathToOpen);
    // The same with a reader the caller opened (tests hand in readers over scripted streams).
    void SetFileName(const std::string& name, std::unique_ptr<TrkAudioFileReader> reader);
    // As last given to a SetFileName that succeeded; empty while no file is open.
    const std::string& FileName() const { return fileName_; }

    // Fills the whole buffer from the file's current position and starts it; does nothing
    // while playing. The first Play after start or after the mixer's Close opens the device.
    // `cue`: the strike's own gain and moment (a pad's velocity and the note's time).
    void Play(const platform::HitCue& cue = {});
    // What Play does before it starts the buffer: makes it (opening the device if need be) and
    // fills it. Done ahead of the first press, it leaves that press only the start, as any
    // later press. Does nothing while playing or once filled; raises what Play raises.
    void Prepare();
    // Stops and rewinds to the start of the played stretch; the buffer stays.
    void Stop();
    // 0 stopped, 1 playing.
    std::uint8_t State() const { return state_; }
    // Stops and moves the file position to `ms`; the next Play starts there.
    void Position(std::uint32_t ms);

    // The played stretch of the file, in ms from its start. An end of 0 plays to the end.
    std::int32_t StartTime() const { return startTime_; }
    void SetStartTime(std::uint32_t ms);
    std::int32_t EndTime() const { return endTime_; }
    void SetEndTime(std::uint32_t ms);

    // Attenuation in hundredths of a decibel and pan in DirectSound units; applied to the
    // buffer at once if it exists, else when it is made. Not clamped.
    std::int32_t Volume() const { return volume_; }
    void SetVolume(std::int32_t value);
    std::int32_t Pan() const { return pan_; }
    void SetPan(std::int32_t value);

    // The handlers are assigned on the main thread without the mutex: assign them while the
    // channel is stopped.
    // Called on the main thread after the channel stopped at the end of the data.
    const TNotifyEvent& OnEnd() const { return onEnd_; }
    void SetOnEnd(TNotifyEvent handler) { onEnd_ = std::move(handler); }
    // Called, on the thread that met it, after the buffer was lost and released.
    const TNotifyEvent& OnBufferLost() const { return onBufferLost_; }
    void SetOnBufferLost(TNotifyEvent handler) { onBufferLost_ = std::move(handler); }

    // Stops and gives back the buffer and the staging memory; the file stays open.
    void ReleaseBuffer();
    // Releases the buffer and closes the file.
    void CloseFile();
    // Makes the buffer if there is none (which opens the mixer's device if need be).
    void CreateBuffer();
    // Fills the whole buffer when it has not been filled since the last stop.
    void PrimeBuffer();
    // After the buffer memory was lost: releases the buffer and calls OnBufferLost.
    void BufferLost();

    // Before each step, on the refill thread without the update mutex (the thread keeps the
    // reader from going meanwhile): decodes what the coming refills will copy into the reader's
    // own memory, so that no decoding holds up the channels waiting for the mutex.
    void DecodeAhead();
    // One step of the refill thread, under the update mutex: end detection, then a refill of
    // what the play cursor has passed, at most once per Interval.
    void UpdateStep();
    // After a step raised an error: stops the channel for good (buffer released) and posts
    // the end message, as the end of the data does. Never raises.
    void EndAfterFailedStep() noexcept;

    std::int32_t Duration() const { return duration_; }
    std::uint32_t BufferMs() const { return bufferMs_; }
    std::uint32_t BufferBytes() const { return bufferBytes_; }
    std::uint32_t EndThreshold() const { return endThreshold_; }
    const TPositionTimes& PositionTimes() const { return positionTimes_; }
    const std::string& UpdateMutexName() const;

  private:
    // Closes the current file, then opens the reader that `openReader` makes unless `name` is
    // empty, and checks its format.
    void OpenFile(const std::string& name,
                  const std::function<std::unique_ptr<TrkAudioFileReader>()>& openReader);
    void Refill();
    // Decodes (or, after the end of the data, silences) `length` bytes at `offset` of the
    // staging memory and copies them into the buffer. False when the buffer was lost.
    bool FillFromFile(std::uint32_t offset, std::uint32_t length);
    void StageFromFile(std::uint32_t offset, std::uint32_t length);
    bool CopyToBuffer(std::uint32_t offset, std::uint32_t length);
    // Bytes the play cursor still has to play up to EndPos, forward around the ring.
    std::uint32_t DistanceToEnd();
    std::uint32_t PlayCursor();
    void ResetPlayState();
    void ResetFileState();

    TrkDSMixer* const mixer_;
    LPDIRECTSOUNDBUFFER soundBuffer_;
    std::string fileName_;
    bool firstFilled_ = false;
    bool endNear_ = false;
    std::int32_t duration_ = 0;
    std::int32_t startTime_ = 0;
    std::int32_t endTime_ = 0;
    std::uint32_t bufferMs_ = 4000;
    std::uint32_t bufferBytes_ = 0;
    std::uint32_t endThreshold_ = 0;
    std::uint32_t writePos_ = 0;
    std::uint32_t lastRefillTick_ = 0;
    std::int32_t volume_ = 0;
    std::int32_t pan_ = 0;
    std::atomic<std::int32_t> endPos_ = -1;  // read by DecodeAhead without the mutex
    std::unique_ptr<TrkAudioFileReader> reader_;
    std::atomic<std::uint8_t> state_ = 0;  // read by the main thread without the mutex
    TPositionTimes positionTimes_;
    std::unique_ptr<std::uint8_t[]> stagingBuffer_;
    TNotifyEvent onEnd_;
    TNotifyEvent onBufferLost_;
    std::unique_ptr<platform::NotifyWindow> notifyWindow_;
    std::unique_ptr<platform::NamedMutex> updateMutex_;
    std::unique_ptr<TrkUpdateChannelThread> thread_;
};
