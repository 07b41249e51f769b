/*
 * Keeps one decoding session for reads and moves it as little as possible. ReadAt and FindEnd
 * first go through MoveTo, which stays put, takes over the prepared session, seeks, or decodes
 * forward, in that order. A failing call on the reading session drops it, and the next move opens
 * another on the same descriptor. PrepareReady builds its session apart and takes the mutex only
 * to look at or hand over ready_.
 */
#include "platform/media/SndfileSource.h"

#include <algorithm>

#include "platform/media/SndfileFormat.h"

namespace platform {
namespace {

// The longest stretch FindEnd decodes per call of the decoder.
constexpr std::int64_t kCountingChunk = 1 << 20;

}  // namespace

HRESULT SndfileSource::Open(const std::string& path, std::unique_ptr<SndfileSource>* source) {
    std::unique_ptr<SndfileSource> opened(new SndfileSource);
    HRESULT result = opened->file_.Open(path);
    if (result == 0) result = opened->StartSession(&opened->decoder_);
    if (result != 0) return result;
    opened->info_ = opened->decoder_->Info();
    opened->seeksExactly_ = SeeksExactly(opened->info_.format);
    *source = std::move(opened);
    return 0;
}

HRESULT SndfileSource::ReadAt(std::int64_t first, void* out, std::int64_t frames,
                              std::int64_t* decoded) {
    *decoded = 0;
    HRESULT result = MoveTo(first);
    if (result != 0 || decoder_->Position() != first) return result;  // the data ends earlier
    return Checked(decoder_->Decode(out, frames, decoded));
}

HRESULT SndfileSource::FindEnd(std::int64_t first, std::int64_t* end) {
    HRESULT result = MoveTo(first);
    // Starts as a full chunk so that the loop runs at least once. With 2,500,000 frames left, two
    // calls skip 1,048,576 each and the third 402,848, which ends it.
    std::int64_t skipped = kCountingChunk;
    while (result == 0 && skipped == kCountingChunk) {
        result = Checked(decoder_->Skip(kCountingChunk, &skipped));
    }
    if (result == 0) *end = decoder_->Position();
    return result;
}

HRESULT SndfileSource::MoveTo(std::int64_t frame) {
    // Tested before the prepared session, so reading straight on through the kept frame neither
    // uses that session up nor marks one as wanted.
    if (decoder_ && decoder_->Position() == frame) return 0;
    if (frame == readyAt_ && TakeReady()) return 0;
    if (!seeksExactly_) return DecodeForwardTo(frame);
    if (!decoder_) {
        const HRESULT result = StartSession(&decoder_);
        if (result != 0) return result;
    }
    return Checked(decoder_->Seek(frame));
}

HRESULT SndfileSource::DecodeForwardTo(std::int64_t frame) {
    // Decoding only goes forward, so a frame behind the session needs a new one from the start:
    // from 500 to 200 means skipping 200 frames.
    if (!decoder_ || decoder_->Position() > frame) {
        decoder_.reset();
        const HRESULT result = StartSession(&decoder_);
        if (result != 0) return result;
    }
    std::int64_t skipped = 0;
    return Checked(decoder_->Skip(frame - decoder_->Position(), &skipped));
}

bool SndfileSource::TakeReady() {
    // Set even when nothing is ready: this first return is what makes PrepareReady start working.
    readyWanted_ = true;
    std::unique_ptr<SndfileDecoder> ready;
    {
        const std::lock_guard lock(readyMutex_);
        ready = std::move(ready_);
    }
    if (!ready) return false;
    // The old session is replaced after the lock is released, so closing it does not hold up
    // PrepareReady.
    decoder_ = std::move(ready);
    return true;
}

void SndfileSource::PrepareReady() {
    if (!readyWanted_ || readyFailed_) return;
    {
        const std::lock_guard lock(readyMutex_);
        if (ready_) return;
    }
    std::unique_ptr<SndfileDecoder> session;
    HRESULT result = StartSession(&session);
    std::int64_t skipped = 0;
    if (result == 0) {
        result = seeksExactly_ ? session->Seek(readyAt_) : session->Skip(readyAt_, &skipped);
    }
    // A session that fails gives up for good: reading there reports the failure itself.
    if (result != 0 || session->Position() != readyAt_) {
        readyFailed_ = true;
        return;
    }
    const std::lock_guard lock(readyMutex_);
    ready_ = std::move(session);
}

HRESULT SndfileSource::StartSession(std::unique_ptr<SndfileDecoder>* session) {
    return SndfileDecoder::Open(file_.Descriptor(), session);
}

HRESULT SndfileSource::Checked(HRESULT result) {
    if (result != 0) decoder_.reset();
    return result;
}

}  // namespace platform
