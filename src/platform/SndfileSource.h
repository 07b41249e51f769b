#pragma once
// Frame-exact random access to a sound file's decoded frames: a read at any frame delivers
// what a continuous decode from the file's start delivers there. Files that libsndfile
// addresses by frame are sought directly; the others are decoded forward, from where the
// current session stands or from a new session at the file's start.

#include <cstdint>
#include <memory>
#include <string>

#include "MediaFile.h"
#include "SndfileDecoder.h"

namespace platform {

class SndfileSource {
  public:
    static HRESULT Open(const std::string& path, std::unique_ptr<SndfileSource>* source);

    // The file's description as libsndfile first read it.
    const SF_INFO& Info() const { return info_; }

    // Decodes up to `frames` frames from frame `first` into `out`. `decoded` gets the frames
    // written, fewer than asked only where the data ends.
    HRESULT ReadAt(std::int64_t first, void* out, std::int64_t frames, std::int64_t* decoded);

    // Decodes from frame `first` to the end of the data; `end` gets the frame count found.
    HRESULT FindEnd(std::int64_t first, std::int64_t* end);

  private:
    SndfileSource() = default;
    HRESULT MoveTo(std::int64_t frame);
    HRESULT Restart();
    // Drops a session that failed, so that the next access starts a clean one.
    HRESULT Checked(HRESULT result);

    MediaFile file_;
    SF_INFO info_{};
    std::unique_ptr<SndfileDecoder> decoder_;
};

}  // namespace platform
