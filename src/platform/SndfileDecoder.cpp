/*
 * Decodes a sound file through one libsndfile session while keeping count of the frames passed.
 * Decode and Skip hand their counts to Advance, which moves the position and tells the end of the
 * data from a failure, while Seek sets the position outright.
 */
#include "SndfileDecoder.h"

#include <unistd.h>

#include <cerrno>

#include "MediaErrors.h"

namespace platform {

HRESULT SndfileDecoder::Open(int descriptor, std::unique_ptr<SndfileDecoder>* decoder) {
    // libsndfile takes the descriptor's offset as the start of the sound file.
    if (::lseek(descriptor, 0, SEEK_SET) != 0) return MediaSystemError(errno);
    // libsndfile expects a zeroed SF_INFO when it opens a file for reading.
    SF_INFO info{};
    // SF_FALSE leaves the descriptor open after sf_close, so its owner can use it for another
    // session.
    SNDFILE* file = sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
    // A failed open leaves no session to ask, hence the null handle.
    if (!file) return MediaDecoderError(sf_error(nullptr));
    decoder->reset(new SndfileDecoder(file, info));
    return 0;
}

SndfileDecoder::SndfileDecoder(SNDFILE* file, const SF_INFO& info)
    : file_(file), info_(info), reader_(PcmSampleKindOf(info.format), info.channels) {}

SndfileDecoder::~SndfileDecoder() {
    sf_close(file_);
}

HRESULT SndfileDecoder::Decode(void* out, std::int64_t frames, std::int64_t* decoded) {
    return Advance(frames, reader_.Read(file_, out, frames), decoded);
}

HRESULT SndfileDecoder::Skip(std::int64_t frames, std::int64_t* skipped) {
    return Advance(frames, reader_.Skip(file_, frames), skipped);
}

// With 1000 frames wanted and 300 got, the position moves by 300 and the result is 0 unless
// sf_error reports a failure.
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
