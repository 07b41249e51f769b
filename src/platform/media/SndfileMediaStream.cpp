#include "platform/media/SndfileMediaStream.h"

#include <algorithm>
#include <cstring>

#include "platform/media/MediaTime.h"
#include "platform/media/SndfileFormat.h"

namespace platform {
namespace {

// A channel's buffer holds 4 s; half a second more lets the first refill after a restart copy
// too. The byte cap bounds the memory of a file with many channels or a very high rate.
constexpr std::int64_t kHeadMilliseconds = 4500;
constexpr std::int64_t kMaxHeadBytes = std::int64_t{8} << 20;

std::int64_t HeadCapacity(const WAVEFORMATEX& format) {
    return std::min(format.nSamplesPerSec * kHeadMilliseconds / 1000,
                    kMaxHeadBytes / format.nBlockAlign);
}

// Some files do not state their length (an Ogg file cut short) or state one past any time
// the media layer can express: their length is measured by decoding them.
bool StatesLength(const SF_INFO& info) {
    return info.frames >= 0 &&
           info.frames <= MaxMediaFrames(static_cast<std::uint32_t>(info.samplerate));
}

}  // namespace

HRESULT SndfileMediaStream::Open(const std::string& path, std::unique_ptr<MediaStream>* stream) {
    std::unique_ptr<SndfileSource> source;
    HRESULT result = SndfileSource::Open(path, &source);
    WAVEFORMATEX format;
    if (result == 0) result = DescribePcmFormat(source->Info(), &format);
    if (result != 0) return result;
    std::unique_ptr<SndfileMediaStream> opened(new SndfileMediaStream(std::move(source), format));
    result = opened->DecodeHead();
    if (result == 0) result = opened->MeasureLength();
    if (result != 0) return result;
    *stream = std::move(opened);
    return 0;
}

SndfileMediaStream::SndfileMediaStream(std::unique_ptr<SndfileSource> source,
                                       const WAVEFORMATEX& format)
    : source_(std::move(source)), format_(format) {
    const SF_INFO& info = source_->Info();
    length_ = StatesLength(info) ? info.frames : MaxMediaFrames(format.nSamplesPerSec);
    dataEnd_ = length_;
}

std::int64_t SndfileMediaStream::Duration() const {
    return FramesToMediaTime(length_, format_.nSamplesPerSec);
}

HRESULT SndfileMediaStream::DecodeHead() {
    const std::int64_t wanted = std::min(HeadCapacity(format_), length_);
    head_.resize(static_cast<std::size_t>(wanted * format_.nBlockAlign));
    const HRESULT result = source_->ReadAt(0, head_.data(), wanted, &headFrames_);
    head_.resize(static_cast<std::size_t>(headFrames_ * format_.nBlockAlign));
    head_.shrink_to_fit();
    if (headFrames_ < wanted) dataEnd_ = headFrames_;
    // Every restart reads on from the end of the head.
    source_->KeepReadyAt(headFrames_);
    return result;
}

HRESULT SndfileMediaStream::MeasureLength() {
    if (StatesLength(source_->Info())) return 0;
    HRESULT result = 0;
    if (dataEnd_ == length_) result = source_->FindEnd(headFrames_, &dataEnd_);
    length_ = dataEnd_;
    return result;
}

HRESULT SndfileMediaStream::Read(void* buffer, std::uint32_t count, std::uint32_t* written,
                                 std::int64_t* start, std::int64_t* end) {
    if (!buffer || !written || !start || !end) return E_POINTER;
    *written = 0;
    // Whole frames only: a buffer smaller than one frame cannot take any data.
    const std::int64_t frames = count / format_.nBlockAlign;
    if (frames == 0) return E_INVALIDARG;
    if (position_ >= dataEnd_) return MS_S_ENDOFSTREAM;

    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = CopyFromHead(out, frames);
    if (done < frames) {
        std::int64_t decoded = 0;
        const HRESULT result = DecodeAfterHead(out + done * format_.nBlockAlign, position_ + done,
                                               frames - done, &decoded);
        if (result != 0) return result;
        done += decoded;
    }
    if (done == 0) return MS_S_ENDOFSTREAM;

    *written = static_cast<std::uint32_t>(done * format_.nBlockAlign);
    *start = FramesToMediaTime(position_, format_.nSamplesPerSec);
    position_ += done;
    *end = FramesToMediaTime(position_, format_.nSamplesPerSec);
    return 0;
}

std::int64_t SndfileMediaStream::CopyFromHead(std::uint8_t* out, std::int64_t frames) const {
    if (position_ >= headFrames_) return 0;
    const std::int64_t copied = std::min(frames, headFrames_ - position_);
    std::memcpy(out, head_.data() + position_ * format_.nBlockAlign,
                static_cast<std::size_t>(copied * format_.nBlockAlign));
    return copied;
}

HRESULT SndfileMediaStream::DecodeAfterHead(std::uint8_t* out, std::int64_t first,
                                            std::int64_t frames, std::int64_t* decoded) {
    const std::int64_t wanted = std::min(frames, dataEnd_ - first);
    if (wanted <= 0) return 0;
    const HRESULT result = source_->ReadAt(first, out, wanted, decoded);
    // Some decoders state more frames than they deliver (MP3): the data ends here.
    if (result == 0 && *decoded < wanted) dataEnd_ = first + *decoded;
    return result;
}

HRESULT SndfileMediaStream::Seek(std::int64_t time) {
    if (time < 0) return E_INVALIDARG;
    position_ = MediaTimeToFrames(time, format_.nSamplesPerSec);
    return 0;
}

}  // namespace platform
