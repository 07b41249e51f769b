#include "platform/media/SndfileDecoder.h"

#include "platform/media/MediaErrors.h"

namespace platform {

HRESULT SndfileDecoder::Open(int descriptor, std::unique_ptr<SndfileDecoder>* decoder) {
    // The cursor is the session's user data for libsndfile, so it needs its final address
    // before the library sees it.
    std::unique_ptr<SndfileDecoder> opened(new SndfileDecoder(descriptor));
    opened->file_ = sf_open_virtual(&SndfileFileCursor::Callbacks(), SFM_READ, &opened->info_,
                                    &opened->cursor_);
    if (!opened->file_) return MediaDecoderError(sf_error(nullptr));
    opened->reader_ = std::make_unique<SndfilePcmReader>(PcmSampleKindOf(opened->info_.format),
                                                         opened->info_.channels);
    *decoder = std::move(opened);
    return 0;
}

SndfileDecoder::SndfileDecoder(int descriptor) : cursor_(descriptor) {}

SndfileDecoder::~SndfileDecoder() {
    if (file_) sf_close(file_);
}

HRESULT SndfileDecoder::Decode(void* out, std::int64_t frames, std::int64_t* decoded) {
    return Advance(frames, reader_->Read(file_, out, frames), decoded);
}

HRESULT SndfileDecoder::Skip(std::int64_t frames, std::int64_t* skipped) {
    return Advance(frames, reader_->Skip(file_, frames), skipped);
}

HRESULT SndfileDecoder::Advance(sf_count_t wanted, sf_count_t got, std::int64_t* done) {
    *done = got > 0 ? got : 0;
    position_ += *done;
    // A short count is the end of the data unless the decoder says it failed.
    const int error = got < wanted ? sf_error(file_) : SF_ERR_NO_ERROR;
    return error == SF_ERR_NO_ERROR ? 0 : MediaDecoderError(error);
}

HRESULT SndfileDecoder::Seek(std::int64_t frame) {
    if (sf_seek(file_, frame, SEEK_SET) != frame) return MediaDecoderError(sf_error(file_));
    position_ = frame;
    return 0;
}

}  // namespace platform
