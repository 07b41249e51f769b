#pragma once
// The media stream over libsndfile. The first seconds of the file stay decoded in memory from
// the moment it is opened, so that a restart from the beginning (the key press of a playing
// sound) copies its whole first buffer instead of waiting on a decoder. A decoder waits
// right after those seconds, so reading on past them continues its decode without a seek.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaStream.h"
#include "platform/media/SndfileSource.h"

namespace platform {

class SndfileMediaStream final : public MediaStream {
  public:
    static HRESULT Open(const std::string& path, std::unique_ptr<MediaStream>* stream);

    WAVEFORMATEX Format() const override { return format_; }
    std::int64_t Duration() const override;
    HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* written, std::int64_t* start,
                 std::int64_t* end) override;
    HRESULT Seek(std::int64_t time) override;
    void PrepareRestart() override { source_->PrepareReady(); }

  private:
    SndfileMediaStream(std::unique_ptr<SndfileSource> source, const WAVEFORMATEX& format);
    HRESULT DecodeHead();
    HRESULT MeasureLength();
    std::int64_t CopyFromHead(std::uint8_t* out, std::int64_t frames) const;
    HRESULT DecodeAfterHead(std::uint8_t* out, std::int64_t first, std::int64_t frames,
                            std::int64_t* decoded);

    std::unique_ptr<SndfileSource> source_;
    WAVEFORMATEX format_;
    std::vector<std::uint8_t> head_;
    std::int64_t headFrames_ = 0;
    std::int64_t length_ = 0;    // frames, as the file states it (measured when it does not)
    std::int64_t dataEnd_ = 0;   // frames that can be read: the length, or less where the
                                 // decoder ran out of data earlier than the file stated
    std::int64_t position_ = 0;  // frame of the next read
};

}  // namespace platform
