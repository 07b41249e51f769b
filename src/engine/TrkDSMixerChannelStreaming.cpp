// The channel's streaming: the fills of its ring buffer, the refill steps that follow the play
// cursor, and the end detection.

#include <cstring>
#include <exception>

#include "decode/TrkAudioFileReader.h"
#include "engine/DirectXError.h"
#include "engine/TrkDSMixerChannel.h"
#include "engine/TrkUpdateChannelThread.h"
#include "platform/system/PostedMessages.h"
#include "platform/system/SysUtils.h"

void TrkDSMixerChannel::DecodeAhead() {
    if (endPos_ != -1) return;  // silence follows until the channel stops
    // Two steps' worth: a refill copies what one Interval played, or two after a step skipped
    // on a mutex wait that timed out.
    const std::uint32_t bytes = reader_->Format().nAvgBytesPerSec * 2 * thread_->Interval() / 1000;
    reader_->DecodeAhead(bytes);
}

void TrkDSMixerChannel::UpdateStep() {
    std::uint32_t distance = 0;
    if (endNear_) {
        distance = DistanceToEnd();
        if (distance > endThreshold_) {
            // The distance jumped to almost the whole ring: the cursor has passed EndPos.
            Stop();
            notifyWindow_->Post(kEndMessage, 0, 0);
            return;
        }
    }
    const std::uint32_t now = platform::GetTickCount();
    // Unsigned arithmetic: a wrap of the tick count does no harm.
    if (now - lastRefillTick_ < thread_->Interval()) return;
    lastRefillTick_ = now;
    if (endPos_ != -1) {
        if (distance == 0) distance = DistanceToEnd();
        if (distance <= endThreshold_) endNear_ = true;
    }
    Refill();
}

void TrkDSMixerChannel::EndAfterFailedStep() noexcept {
    try {
        ReleaseBuffer();
    } catch (const std::exception&) {
        // The buffer's Stop failed; the buffer is released all the same.
    }
    notifyWindow_->Post(kEndMessage, 0, 0);
}

void TrkDSMixerChannel::Refill() {
    CreateBuffer();
    if (!firstFilled_) {
        if (FillFromFile(0, bufferBytes_)) firstFilled_ = true;
        return;
    }
    const std::uint32_t cursor = PlayCursor();
    if (writePos_ <= cursor) {
        if (!FillFromFile(writePos_, cursor - writePos_)) return;
    } else {
        // The cursor went past the end of the ring since the last refill.
        if (!FillFromFile(writePos_, bufferBytes_ - writePos_)) return;
        if (!FillFromFile(0, cursor)) return;
    }
    writePos_ = cursor;
}

bool TrkDSMixerChannel::FillFromFile(std::uint32_t offset, std::uint32_t length) {
    if (length == 0) return true;
    StageFromFile(offset, length);
    return CopyToBuffer(offset, length);
}

// Decoding happens here, into the staging memory, never while the buffer is locked.
void TrkDSMixerChannel::StageFromFile(std::uint32_t offset, std::uint32_t length) {
    std::uint32_t position = offset;
    // Signed, so a reader that returned more than asked trips the check below.
    std::int64_t remaining = length;
    while (remaining != 0) {
        Assert(remaining > 0, "Read from file not higher than 0");
        std::uint8_t* destination = stagingBuffer_.get() + position;
        if (endPos_ == -1) {
            const std::uint32_t read =
                reader_->Read(destination, static_cast<std::uint32_t>(remaining));
            if (read > 0) {
                positionTimes_.Add(static_cast<std::int32_t>(position),
                                   static_cast<std::int32_t>(position + read),
                                   reader_->SampleStartTime(), reader_->SampleEndTime());
                remaining -= read;
            }
            if (remaining > 0) {
                // The data ended within this stretch; silence follows it.
                position += read;
                endPos_ = static_cast<std::int32_t>(position);
                reader_->Seek(0);
            }
        } else {
            const int silence = reader_->Format().wBitsPerSample == 8 ? 128 : 0;
            std::memset(destination, silence, static_cast<std::size_t>(remaining));
            positionTimes_.Add(static_cast<std::int32_t>(position),
                               static_cast<std::int32_t>(position + remaining),
                               reader_->SampleEndTime(), reader_->SampleEndTime());
            remaining = 0;
        }
    }
}

bool TrkDSMixerChannel::CopyToBuffer(std::uint32_t offset, std::uint32_t length) {
    const LPDIRECTSOUNDBUFFER buffer = soundBuffer_;
    void* region = nullptr;
    std::uint32_t regionBytes = 0;
    void* secondRegion = nullptr;
    std::uint32_t secondBytes = 0;
    const HRESULT locked =
        buffer->Lock(offset, length, &region, &regionBytes, &secondRegion, &secondBytes, 0);
    if (locked == DSERR_BUFFERLOST) {
        BufferLost();
        return false;
    }
    CheckDirectXResult(locked);
    // Unlocked whatever happens below; its result is of no interest.
    struct Unlock {
        IDirectSoundBuffer& buffer;
        void* region;
        std::uint32_t bytes;
        ~Unlock() { buffer.Unlock(region, bytes, nullptr, 0); }
    } unlock{*buffer, region, regionBytes};
    Assert(regionBytes == length, "Locked different size from requested");
    std::memcpy(region, stagingBuffer_.get() + offset, length);
    return true;
}

std::uint32_t TrkDSMixerChannel::DistanceToEnd() {
    std::int32_t distance = endPos_ - static_cast<std::int32_t>(PlayCursor());
    if (distance <= 0) distance += static_cast<std::int32_t>(bufferBytes_);
    return static_cast<std::uint32_t>(distance);
}

std::uint32_t TrkDSMixerChannel::PlayCursor() {
    std::uint32_t cursor = 0;
    CheckDirectXResult(soundBuffer_->GetCurrentPosition(&cursor, nullptr));
    return cursor;
}
