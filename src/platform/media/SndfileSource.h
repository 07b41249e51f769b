#pragma once
// Frame-exact random access to a sound file's decoded frames: a read at any frame delivers
// what a continuous decode from the file's start delivers there. Files that libsndfile
// addresses by frame are sought directly. The others are decoded forward, from the session if
// it stands before the frame or from a new session at the file's start. A second session can
// be kept ready, off the readers' path, at a frame that reads often come back to.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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

    // Reads may come back to `frame` after reading on past it. Once they have come back there
    // once, PrepareReady keeps a second session standing there, which the next read there
    // takes over instead of moving its own session there.
    void KeepReadyAt(std::int64_t frame) { readyAt_ = frame; }

    // Brings a new second session to the frame kept ready when one is wanted and none stands
    // there. Its decoding or seeking touches no session the other calls use, so it may run
    // beside them (not beside itself): they wait only for the hand-over.
    void PrepareReady();

  private:
    SndfileSource() = default;
    HRESULT MoveTo(std::int64_t frame);
    HRESULT DecodeForwardTo(std::int64_t frame);
    // Makes the session PrepareReady brought to the frame kept ready the reading one; false
    // when none is there.
    bool TakeReady();
    // A new session at the file's start.
    HRESULT StartSession(std::unique_ptr<SndfileDecoder>* session);
    // Drops a session that failed, so that the next access starts a clean one.
    HRESULT Checked(HRESULT result);

    MediaFile file_;
    SF_INFO info_{};
    bool seeksExactly_ = false;
    std::unique_ptr<SndfileDecoder> decoder_;
    std::int64_t readyAt_ = -1;
    std::atomic<bool> readyWanted_ = false;
    bool readyFailed_ = false;  // PrepareReady's own
    std::mutex readyMutex_;     // guards ready_
    std::unique_ptr<SndfileDecoder> ready_;
};

}  // namespace platform
