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
    result = Checked(decoder_->Decode(out, frames, decoded));
    if (result == 0) AdvanceSpare(2 * *decoded);
    return result;
}

HRESULT SndfileSource::FindEnd(std::int64_t first, std::int64_t* end) {
    HRESULT result = MoveTo(first);
    std::int64_t skipped = kCountingChunk;
    while (result == 0 && skipped == kCountingChunk) {
        result = Checked(decoder_->Skip(kCountingChunk, &skipped));
    }
    if (result == 0) *end = decoder_->Position();
    return result;
}

HRESULT SndfileSource::MoveTo(std::int64_t frame) {
    if (decoder_ && decoder_->Position() == frame) return 0;
    if (!seeksExactly_) return DecodeForwardTo(frame);
    if (!decoder_) {
        const HRESULT result = StartSession(&decoder_);
        if (result != 0) return result;
    }
    return Checked(decoder_->Seek(frame));
}

HRESULT SndfileSource::DecodeForwardTo(std::int64_t frame) {
    if (frame == readyAt_ && decoder_ && decoder_->Position() > frame) spareWanted_ = true;
    // Of the two sessions, the one nearest before the frame goes on; a new one starts when
    // both stand past it.
    const auto before = [frame](const std::unique_ptr<SndfileDecoder>& session) {
        return session && session->Position() <= frame;
    };
    if (before(spare_) && (!before(decoder_) || spare_->Position() > decoder_->Position())) {
        decoder_ = std::move(spare_);
    }
    if (!before(decoder_)) {
        decoder_.reset();
        const HRESULT result = StartSession(&decoder_);
        if (result != 0) return result;
    }
    std::int64_t skipped = 0;
    return Checked(decoder_->Skip(frame - decoder_->Position(), &skipped));
}

void SndfileSource::AdvanceSpare(std::int64_t budget) {
    // Only needed once the reading session has gone past the frame to keep ready.
    if (!spareWanted_ || spareFailed_ || decoder_->Position() <= readyAt_) return;
    if (!spare_ && StartSession(&spare_) != 0) {
        spareFailed_ = true;
        return;
    }
    std::int64_t skipped = 0;
    const std::int64_t wanted = std::min(budget, readyAt_ - spare_->Position());
    // A spare that fails gives up for good: reading there later reports the failure itself.
    if (wanted > 0 && spare_->Skip(wanted, &skipped) != 0) {
        spare_.reset();
        spareFailed_ = true;
    }
}

HRESULT SndfileSource::StartSession(std::unique_ptr<SndfileDecoder>* session) {
    return SndfileDecoder::Open(file_.Descriptor(), session);
}

HRESULT SndfileSource::Checked(HRESULT result) {
    if (result != 0) decoder_.reset();
    return result;
}

}  // namespace platform
