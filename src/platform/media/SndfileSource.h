#pragma once
// Frame-exact random access to a sound file's decoded frames: a read at any frame delivers
// what a continuous decode from the file's start delivers there. Files that libsndfile
// addresses by frame are sought directly. The others are decoded forward, from a session that
// stands before the frame or from a new session at the file's start; a second session can be
// kept ready at a frame that reads often come back to.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/MediaFile.h"
#include "platform/media/SndfileDecoder.h"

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

    // Reads may come back to `frame` after reading on past it. For a file decoded forward,
    // once they have come back there once, a second session is brought there a little at each
    // read, by twice the frames read, so that coming back again costs no decoding from the
    // file's start. A file that is only read through once costs no extra decoding.
    void KeepReadyAt(std::int64_t frame) { readyAt_ = frame; }

  private:
    SndfileSource() = default;
    HRESULT MoveTo(std::int64_t frame);
    HRESULT DecodeForwardTo(std::int64_t frame);
    void AdvanceSpare(std::int64_t budget);
    // A new session at the file's start.
    HRESULT StartSession(std::unique_ptr<SndfileDecoder>* session);
    // Drops a session that failed, so that the next access starts a clean one.
    HRESULT Checked(HRESULT result);

    MediaFile file_;
    SF_INFO info_{};
    bool seeksExactly_ = false;
    std::unique_ptr<SndfileDecoder> decoder_;
    std::unique_ptr<SndfileDecoder> spare_;
    std::int64_t readyAt_ = -1;
    bool spareWanted_ = false;
    bool spareFailed_ = false;
};

}  // namespace platform
