/*
 * Plays an audio file through a looping DirectSound buffer. OpenFile creates the reader and checks
 * its format; Prepare makes the buffer and fills it for the first time, and Play starts it and
 * activates the update thread. Play, Stop and the setters take updateMutex_ first and return
 * without effect when the wait for it runs out. Stop rewinds but keeps the buffer, ReleaseBuffer
 * frees it, and CloseFile drops the reader as well.
 */
#include "engine/TrkDSMixerChannel.h"

#include <exception>

#include "decode/TrkAudioFileReader.h"
#include "engine/ChannelFormat.h"
#include "engine/DirectXError.h"
#include "engine/TrkDSMixer.h"
#include "engine/TrkUpdateChannelThread.h"
#include "platform/system/PostedMessages.h"
#include "platform/system/Sync.h"

namespace {

// Media times are 100-ns units, channel times milliseconds.
constexpr std::int64_t kMediaUnitsPerMs = 10000;

// The names tried before giving up; each is skipped only when the system gives no handle.
constexpr int kMutexNumbers = 1000;

// The caps of a channel's buffer: frequency, pan and volume controls, global focus, and the
// precise play cursor.
constexpr std::uint32_t kChannelBufferCaps = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                             DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                                             DSBCAPS_GETCURRENTPOSITION2;

std::unique_ptr<platform::NamedMutex> CreateUpdateMutex() {
    for (int n = 0; n < kMutexNumbers; ++n) {
        const std::string name = TrkDSMixerChannel::kMutexPrefix + std::to_string(n);
        if (auto mutex = platform::NamedMutex::Create(name)) return mutex;
    }
    throw Exception(std::string("No system mutex named ") + TrkDSMixerChannel::kMutexPrefix +
                    "0 to " + std::to_string(kMutexNumbers - 1) + " can be created.");
}

}  // namespace

// The thread is given the mutex's name, so the mutex must be initialized before it. Registration
// comes last: if construction throws earlier, the mixer holds no pointer to a dead channel.
TrkDSMixerChannel::TrkDSMixerChannel(TrkDSMixer* mixer)
    : mixer_(mixer),
      notifyWindow_(std::make_unique<platform::NotifyWindow>(
          [this](std::uint32_t message, std::uintptr_t, std::intptr_t) {
              if (message == kEndMessage && onEnd_) onEnd_(this);
          })),
      updateMutex_(CreateUpdateMutex()),
      thread_(std::make_unique<TrkUpdateChannelThread>(this, updateMutex_->Name())) {
    thread_->SetInterval(bufferMs_ / 10);
    mixer_->AddChannel(this);
}

TrkDSMixerChannel::~TrkDSMixerChannel() {
    mixer_->RemoveChannel(this);
    thread_->Halt();
    try {
        // Still uses the mutex and the thread through Stop and ReleaseBuffer, so both are
        // destroyed after it. An exception leaving a destructor would end the program.
        CloseFile();
    } catch (const std::exception&) {
        // Only the buffer's Stop can fail here, and the buffer is released all the same.
    }
    updateMutex_.reset();
    thread_.reset();
    notifyWindow_.reset();  // a queued end message for this channel is dropped with it
}

const std::string& TrkDSMixerChannel::UpdateMutexName() const {
    return updateMutex_->Name();
}

void TrkDSMixerChannel::SetFileName(const std::string& name) {
    SetFileName(name, name);
}

void TrkDSMixerChannel::SetFileName(const std::string& name, const std::string& pathToOpen) {
    OpenFile(name, [&] { return std::make_unique<TrkAudioFileReader>(pathToOpen); });
}

void TrkDSMixerChannel::SetFileName(const std::string& name,
                                    std::unique_ptr<TrkAudioFileReader> reader) {
    // Captured by reference because std::function needs a copyable callable and a unique_ptr
    // cannot be copied. OpenFile calls it at most once, before this call returns.
    OpenFile(name, [&] { return std::move(reader); });
}

// The reader is obtained through a callback so that a file is opened only after the mutex is held
// and the previous file is closed.
void TrkDSMixerChannel::OpenFile(
    const std::string& name,
    const std::function<std::unique_ptr<TrkAudioFileReader>()>& openReader) {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update) return;
    CloseFile();
    if (!name.empty()) {
        reader_ = openReader();
        duration_ = static_cast<std::int32_t>(reader_->Duration() / kMediaUnitsPerMs);
        CheckChannelFormat(*reader_);
    }
    SetStartTime(static_cast<std::uint32_t>(startTime_));
    SetEndTime(static_cast<std::uint32_t>(endTime_));
    // Set last: CloseFile cleared the name, so it stays empty when the new file cannot be opened
    // or is refused.
    fileName_ = name;
}

// Prepare, PrimeBuffer and the setters take the same mutex again while it is held here. This
// nesting needs a mutex its owner can take repeatedly, as Windows mutexes are.
void TrkDSMixerChannel::Play(const platform::HitCue& cue) {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update || state_ == 1) return;
    Prepare();
    if (!soundBuffer_) return;  // lost during the fill
    const HRESULT played = soundBuffer_->PlayHit(DSBPLAY_LOOPING, cue);
    // Tested before CheckDirectXResult, which would raise; a lost buffer is released and reported
    // to the handler instead.
    if (played == DSERR_BUFFERLOST) {
        BufferLost();
        return;
    }
    CheckDirectXResult(played);
    state_ = 1;
    thread_->SetActive(true);
}

// May be called ahead of Play to get the buffer work done early. Repeating it is cheap: an
// existing buffer is kept, and PrimeBuffer returns once firstFilled_ is set.
void TrkDSMixerChannel::Prepare() {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update || state_ == 1) return;
    CreateBuffer();
    PrimeBuffer();
}

void TrkDSMixerChannel::Stop() {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    // A buffer implies a reader, since CreateBuffer refuses to work without one and CloseFile
    // releases the buffer first; the Seek below relies on that.
    if (!update || !soundBuffer_) return;
    thread_->SetActive(false);
    CheckDirectXResult(soundBuffer_->Stop());
    // Set before the rewind, so the channel counts as stopped even if SetCurrentPosition fails.
    state_ = 0;
    CheckDirectXResult(soundBuffer_->SetCurrentPosition(0));
    writePos_ = 0;
    reader_->Seek(0);  // lands on the start of the played stretch
    firstFilled_ = false;
    endPos_ = -1;
    endNear_ = false;
}

// Stop comes first because it seeks the reader back to 0 and would undo the new position. The
// channel stays stopped, and its next Play starts from there.
void TrkDSMixerChannel::Position(std::uint32_t ms) {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update || !reader_) return;
    Stop();
    reader_->Seek(ms * kMediaUnitsPerMs);
}

void TrkDSMixerChannel::SetStartTime(std::uint32_t ms) {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update) return;
    if (!reader_) {
        startTime_ = static_cast<std::int32_t>(ms);
        return;
    }
    const std::int64_t time = ms * kMediaUnitsPerMs;
    if (time == reader_->StartTime()) return;
    reader_->SetStartTime(time);
    startTime_ = static_cast<std::int32_t>(time / kMediaUnitsPerMs);
    SetEndTime(static_cast<std::uint32_t>(endTime_));  // the stretch's end moves with its start
}

void TrkDSMixerChannel::SetEndTime(std::uint32_t ms) {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update) return;
    if (!reader_) {
        endTime_ = static_cast<std::int32_t>(ms);
        return;
    }
    // An end of 0 keeps the reader's window open to the end of the file, whatever the start.
    const std::int64_t length = ms == 0 ? 0 : ms * kMediaUnitsPerMs - reader_->StartTime();
    // The reader keeps a length, not an end: an end of 3000 ms with a start of 1000 ms gives
    // 30000000 - 10000000 = 20000000 units.
    if (length == reader_->Length()) return;
    reader_->SetLength(length);
    endTime_ = ms == 0 ? 0 : static_cast<std::int32_t>(length / kMediaUnitsPerMs + startTime_);
}

void TrkDSMixerChannel::SetVolume(std::int32_t value) {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update) return;
    // Kept even without a buffer; CreateBuffer applies it later.
    volume_ = value;
    if (soundBuffer_) CheckDirectXResult(soundBuffer_->SetVolume(value));
}

void TrkDSMixerChannel::SetPan(std::int32_t value) {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update) return;
    pan_ = value;
    if (soundBuffer_) CheckDirectXResult(soundBuffer_->SetPan(value));
}

void TrkDSMixerChannel::ReleaseBuffer() {
    std::exception_ptr stopError;
    if (soundBuffer_) {
        try {
            Stop();
        } catch (...) {
            stopError = std::current_exception();
        }
        // Stop does nothing when it cannot take the mutex in time, and a step may be running
        // right now: none may touch the buffer or the staging memory once they go.
        thread_->Halt();
        soundBuffer_.reset();
    }
    ResetPlayState();  // frees the staging memory
    // Rethrown last, so a failed Stop cannot keep the buffer or the play state alive.
    if (stopError) std::rethrow_exception(stopError);
}

void TrkDSMixerChannel::CloseFile() {
    // Goes before the reader, because Stop still seeks in it.
    ReleaseBuffer();
    reader_.reset();
    ResetFileState();
}

void TrkDSMixerChannel::CreateBuffer() {
    if (soundBuffer_) return;
    if (!reader_) throw Exception("No file opened");
    const WAVEFORMATEX& format = reader_->Format();
    // At 176400 bytes per second and a bufferMs_ of 500 this gives 88200 bytes, and an end
    // threshold of 35280.
    bufferBytes_ = format.nAvgBytesPerSec * bufferMs_ / 1000;
    endThreshold_ = bufferBytes_ * 40 / 100;
    stagingBuffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(bufferBytes_);

    const LPDIRECTSOUND device = mixer_->DirectSoundObject();
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    desc.dwFlags = kChannelBufferCaps;
    desc.dwBufferBytes = bufferBytes_;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer;
    CheckDirectXResult(device->CreateSoundBuffer(&desc, &buffer, nullptr));
    // Assigned only on success, so after a failure the next call tries again. SetVolume and SetPan
    // act on soundBuffer_ and must follow.
    soundBuffer_ = std::move(buffer);
    SetVolume(volume_);
    SetPan(pan_);
}

void TrkDSMixerChannel::PrimeBuffer() {
    platform::NamedMutexLock update(*updateMutex_, TrkUpdateChannelThread::kMutexWaitMs);
    if (!update || firstFilled_) return;
    Refill();
}

void TrkDSMixerChannel::BufferLost() {
    // Released before the handler runs, so a handler that calls Play gets a new buffer.
    ReleaseBuffer();
    if (onBufferLost_) onBufferLost_(this);
}

void TrkDSMixerChannel::ResetPlayState() {
    stagingBuffer_.reset();
    endThreshold_ = 0;
    state_ = 0;
    writePos_ = 0;
    firstFilled_ = false;
    endPos_ = -1;
    endNear_ = false;
}

void TrkDSMixerChannel::ResetFileState() {
    // For DirectSound, volume 0 is full volume without attenuation and pan 0 is the centre.
    volume_ = 0;
    pan_ = 0;
    startTime_ = 0;
    endTime_ = 0;
    fileName_.clear();
}
