#pragma once
// One libsndfile decoding session over an open file, started at the file's beginning, with a
// reading position of its own in the file. It keeps count of the frames it has delivered,
// which is its position in the data.

#include <sndfile.h>

#include <cstdint>
#include <memory>

#include "platform/system/WinTypes.h"
#include "platform/media/SndfileFileCursor.h"
#include "platform/media/SndfilePcmReader.h"

namespace platform {

class SndfileDecoder {
  public:
    // Starts a session on `descriptor` from the file's first byte. The descriptor stays the
    // caller's and must outlive the session.
    static HRESULT Open(int descriptor, std::unique_ptr<SndfileDecoder>* decoder);
    ~SndfileDecoder();
    SndfileDecoder(const SndfileDecoder&) = delete;
    SndfileDecoder& operator=(const SndfileDecoder&) = delete;

    const SF_INFO& Info() const { return info_; }
    std::int64_t Position() const { return position_; }

    // Decodes up to `frames` frames into `out` in the layout of SndfileFormat. `decoded` gets
    // the frames written, fewer than asked where the data ends; a decoder failure returns its
    // code after the frames written before it.
    HRESULT Decode(void* out, std::int64_t frames, std::int64_t* decoded);

    // As Decode, dropping the frames.
    HRESULT Skip(std::int64_t frames, std::int64_t* skipped);

    // Moves to `frame` with libsndfile's own seek (exact only where SeeksExactly says so).
    HRESULT Seek(std::int64_t frame);

  private:
    explicit SndfileDecoder(int descriptor);
    HRESULT Advance(sf_count_t wanted, sf_count_t got, std::int64_t* done);

    SndfileFileCursor cursor_;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::unique_ptr<SndfilePcmReader> reader_;
    std::int64_t position_ = 0;
};

}  // namespace platform
