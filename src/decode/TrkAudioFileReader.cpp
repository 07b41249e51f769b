#include "decode/TrkAudioFileReader.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "decode/EAudioReadError.h"

namespace {

constexpr std::int64_t kMaxTime = std::numeric_limits<std::int64_t>::max();

// a + b for b ≥ 0, held at the largest time instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    return a > kMaxTime - b ? kMaxTime : a + b;
}

// bytes × part ÷ whole, truncated, for 0 ≤ part < whole.
std::int64_t Proportion(std::int64_t bytes, std::int64_t part, std::int64_t whole) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(bytes, part, &product)) return product / whole;
    // Only a stretch of many hours in one read gets here; the ratio is then close enough.
    return static_cast<std::int64_t>(static_cast<long double>(bytes) * part / whole);
}

// The media layer's failures name the file, so that the user knows which one to replace.
[[noreturn]] void RaiseFileError(const std::string& fileName, HRESULT code) {
    throw EAudioReadError(
        "The audio file \"" + fileName + "\" cannot be read: " + AudioReadErrorText(code), code);
}

// Whole frames of one decode-ahead slice.
std::uint32_t SliceBytes(const WAVEFORMATEX& format) {
    constexpr std::int64_t kUnitsPerSecond = 10000000;
    const auto bytes = static_cast<std::uint32_t>(
        Proportion(format.nAvgBytesPerSec, TrkAudioFileReader::kAheadSliceTime, kUnitsPerSecond));
    return std::max<std::uint32_t>(format.nBlockAlign, bytes - bytes % format.nBlockAlign);
}

std::unique_ptr<platform::MediaStream> OpenStream(const std::string& fileName) {
    std::unique_ptr<platform::MediaStream> stream;
    const HRESULT code = platform::MediaStream::Open(fileName, &stream);
    if (code != 0) RaiseFileError(fileName, code);
    return stream;
}

}  // namespace

TrkAudioFileReader::TrkAudioFileReader(const std::string& fileName)
    : TrkAudioFileReader(OpenStream(fileName), fileName) {}

TrkAudioFileReader::TrkAudioFileReader(std::unique_ptr<platform::MediaStream> stream,
                                       const std::string& fileName)
    : format_(stream->Format()),
      fileName_(fileName),
      stream_(std::move(stream)),
      duration_(stream_->Duration()) {}

TrkAudioFileReader::~TrkAudioFileReader() = default;

std::uint32_t TrkAudioFileReader::Read(void* buffer, std::uint32_t count) {
    if (count == 0) CheckAudioReadResult(AUDIOREAD_E_BUFFERSIZE);
    const auto lock = LockForOwner();
    if (WindowEndedAt(readPosition_)) return 0;

    ReadAhead::Stretch got = ahead_.Take(buffer, count);
    if (got.bytes < count && !ReadRest(static_cast<std::uint8_t*>(buffer), count, &got)) return 0;

    std::uint32_t written = got.bytes;
    sampleStartTime_ = std::min(got.start, got.end);
    sampleEndTime_ = got.end;
    if (length_ != 0 && sampleEndTime_ > sampleStartTime_ && WindowEnd() < sampleEndTime_) {
        written = CutAtWindowEnd(written);
        sampleEndTime_ = WindowEnd();
    }
    readPosition_ = sampleEndTime_;
    return written;
}

bool TrkAudioFileReader::ReadRest(std::uint8_t* buffer, std::uint32_t count,
                                  ReadAhead::Stretch* got) {
    // Less than a frame cannot take data: what was taken is the whole read.
    if (got->bytes != 0 && count - got->bytes < format_.nBlockAlign) return true;
    std::uint32_t written = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // What stopped decoding ahead is the stream's answer here.
    HRESULT code = ahead_.TakeStop();
    if (code == 0)
        code = stream_->Read(buffer + got->bytes, count - got->bytes, &written, &start, &end);
    if (code == MS_S_ENDOFSTREAM || code == MS_E_NOSTREAM) return got->bytes != 0;
    CheckStreamResult(code);
    if (got->bytes == 0) got->start = start;
    got->bytes += written;
    got->end = end;
    return true;
}

std::unique_lock<std::mutex> TrkAudioFileReader::LockForOwner() {
    ownersWaiting_.fetch_add(1, std::memory_order_relaxed);
    std::unique_lock lock(mutex_);
    ownersWaiting_.fetch_sub(1, std::memory_order_relaxed);
    return lock;
}

void TrkAudioFileReader::DecodeAhead(std::uint32_t bytes) {
    const std::uint32_t wanted = bytes - bytes % format_.nBlockAlign;
    for (;;) {
        // Without the lock, and again before each slice, as a slice may take what it
        // prepared: positioning a decoder for a restart's read can take longer than a slice,
        // and an owner's call must not wait for it.
        stream_->PrepareRestart();
        // The owner's call goes first, then decoding goes on from wherever it left the reader.
        if (ownersWaiting_.load(std::memory_order_relaxed) != 0) {
            std::this_thread::yield();
            continue;
        }
        const std::lock_guard lock(mutex_);
        if (!DecodeAheadSlice(wanted)) break;
    }
    // Again for what the last slice took: the refill step's own read may need it.
    stream_->PrepareRestart();
}

bool TrkAudioFileReader::DecodeAheadSlice(std::uint32_t wanted) {
    const std::int64_t decodedTo = ahead_.Bytes() != 0 ? ahead_.End() : readPosition_;
    if (ahead_.Stop() != 0 || ahead_.Bytes() >= wanted || WindowEndedAt(decodedTo)) return false;
    const std::uint32_t total = std::min(wanted, ahead_.Bytes() + SliceBytes(format_));
    std::uint8_t* room = ahead_.Room(total);
    std::uint32_t written = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    const HRESULT answer = stream_->Read(room, total - ahead_.Bytes(), &written, &start, &end);
    ahead_.Add(answer, written, start, end);
    return answer == 0 && written != 0;
}

std::uint32_t TrkAudioFileReader::CutAtWindowEnd(std::uint32_t bytes) const {
    // A stretch that begins after the window end keeps nothing.
    const std::int64_t inWindow = std::max<std::int64_t>(WindowEnd() - sampleStartTime_, 0);
    const std::int64_t kept = Proportion(bytes, inWindow, sampleEndTime_ - sampleStartTime_);
    // Whole frames only: the block align is a power of two for every playable format.
    const auto frameMask = ~static_cast<std::uint32_t>(format_.nBlockAlign - 1);
    return static_cast<std::uint32_t>(kept) & frameMask;
}

void TrkAudioFileReader::Seek(std::int64_t time) {
    const auto lock = LockForOwner();
    MoveTo(time);
}

void TrkAudioFileReader::MoveTo(std::int64_t time) {
    if (time == readPosition_) return;
    if (time < startTime_) {
        time = startTime_;
    } else if (time > duration_) {
        time = duration_;
    } else if (length_ != 0 && WindowEnd() < time) {
        time = WindowEnd();
    }
    ahead_.Clear();
    CheckStreamResult(stream_->Seek(time));
    readPosition_ = time;
}

void TrkAudioFileReader::SetStartTime(std::int64_t value) {
    const auto lock = LockForOwner();
    if (value == startTime_) return;
    value = std::max<std::int64_t>(value, 0);
    // The seek clamps with the window still in force.
    if (readPosition_ < value) MoveTo(value);
    startTime_ = value;
}

void TrkAudioFileReader::SetLength(std::int64_t value) {
    const auto lock = LockForOwner();
    if (value == length_) return;
    if (value != 0 && value < kMinLength) value = kMinLength;
    value = std::min(value, kMaxLength);
    // The seek clamps with the old length still in force.
    if (SaturatingAdd(startTime_, value) < readPosition_) MoveTo(startTime_);
    length_ = value;
}

bool TrkAudioFileReader::WindowEndedAt(std::int64_t time) const {
    return length_ != 0 && WindowEnd() <= time;
}

std::int64_t TrkAudioFileReader::WindowEnd() const {
    return SaturatingAdd(startTime_, length_);
}

void TrkAudioFileReader::CheckStreamResult(HRESULT code) const {
    if (code != 0) RaiseFileError(fileName_, code);
}
