/*
 * Serves reads at any frame by moving one decoder session to the frame and decoding from there.
 * ReadAt and FindEnd both start with MoveTo, which keeps, seeks or restarts the session. Decoder
 * results pass through Checked, so a failed session is gone before the next access and MoveTo then
 * opens another.
 */
#include "SndfileSource.h"

#include "SndfileFormat.h"

namespace platform {
namespace {

// The longest stretch FindEnd decodes per call of the decoder.
constexpr std::int64_t kCountingChunk = 1 << 20;

}  // namespace

HRESULT SndfileSource::Open(const std::string& path, std::unique_ptr<SndfileSource>* source) {
    // Built aside, so that a failure leaves the caller's `source` untouched.
    std::unique_ptr<SndfileSource> opened(new SndfileSource);
    HRESULT result = opened->file_.Open(path);
    if (result == 0) result = opened->Restart();
    if (result != 0) return result;
    // Kept here because decoder_ may be dropped later, while MoveTo still needs the format.
    opened->info_ = opened->decoder_->Info();
    *source = std::move(opened);
    return 0;
}

HRESULT SndfileSource::ReadAt(std::int64_t first, void* out, std::int64_t frames,
                              std::int64_t* decoded) {
    *decoded = 0;
    HRESULT result = MoveTo(first);
    // MoveTo can succeed and still stop short of `first`; the read then succeeds with 0 frames.
    if (result != 0 || decoder_->Position() != first) return result;  // the data ends earlier
    return Checked(decoder_->Decode(out, frames, decoded));
}

HRESULT SndfileSource::FindEnd(std::int64_t first, std::int64_t* end) {
    HRESULT result = MoveTo(first);
    std::int64_t skipped = kCountingChunk;
    // A full chunk may have more behind it, a short one is the end: 2.5 chunks of data take three
    // calls, the last skipping 524288 frames.
    while (result == 0 && skipped == kCountingChunk) {
        result = Checked(decoder_->Skip(kCountingChunk, &skipped));
    }
    if (result == 0) *end = decoder_->Position();
    return result;
}

HRESULT SndfileSource::MoveTo(std::int64_t frame) {
    if (decoder_ && decoder_->Position() == frame) return 0;
    if (decoder_ && SeeksExactly(info_.format)) return Checked(decoder_->Seek(frame));
    // Decoding only runs forward, so a target behind the current position needs a new session from
    // frame 0.
    if (!decoder_ || decoder_->Position() > frame) {
        const HRESULT result = Restart();
        if (result != 0) return result;
    }
    std::int64_t skipped = 0;
    return Checked(decoder_->Skip(frame - decoder_->Position(), &skipped));
}

HRESULT SndfileSource::Restart() {
    decoder_.reset();  // the new session needs the file offset to itself
    return SndfileDecoder::Open(file_.Descriptor(), &decoder_);
}

HRESULT SndfileSource::Checked(HRESULT result) {
    if (result != 0) decoder_.reset();
    return result;
}

}  // namespace platform
