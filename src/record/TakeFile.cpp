/*
 * Writes rendered PCM blocks to a FLAC or WAV file through libsndfile. The constructor opens the
 * file, and each Write passes its block to WriteShorts, with 8-bit samples first widened to
 * shorts, so both depths share one path for errors and counting. That path adds up the frames and
 * lets SyncEverySecond decide when to flush. Failures to open or write leave as RecordFileError.
 */
#include "record/TakeFile.h"

#include <algorithm>

namespace record {

namespace {

int SndfileFormat(const platform::PcmFormat& format, RecordFileType type) {
    if (type == RecordFileType::Wav) {
        return SF_FORMAT_WAV | (format.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    }
    return SF_FORMAT_FLAC | (format.bits == 8 ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_16);
}

// A null `file` makes sf_strerror report the last failed open, which has no handle to ask.
std::string Reason(const std::string& path, SNDFILE* file) {
    return path + ": " + sf_strerror(file);
}

}  // namespace

TakeFile::TakeFile(const std::string& path, const platform::PcmFormat& format, RecordFileType type)
    : path_(path), format_(format) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(format.rate);
    info.channels = format.channels;
    info.format = SndfileFormat(format, type);
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    // Throwing here means the destructor never runs, so sf_close is not given a null handle.
    if (file_ == nullptr) throw RecordFileError(Reason(path, nullptr));
}

TakeFile::~TakeFile() {
    sf_close(file_);
}

void TakeFile::Write(const std::uint8_t* samples, std::uint32_t frames) {
    if (format_.bits == 16) {
        WriteShorts(reinterpret_cast<const short*>(samples), frames);
        return;
    }
    widened_.resize(std::size_t{frames} * format_.channels);
    // Centres unsigned samples on zero and fills the high byte: 0 becomes -32768, 128 becomes 0
    // and 255 becomes 32512.
    std::transform(samples, samples + widened_.size(), widened_.begin(),
                   [](std::uint8_t s) { return static_cast<short>((s - 128) * 256); });
    WriteShorts(widened_.data(), frames);
}

void TakeFile::WriteShorts(const short* samples, std::uint32_t frames) {
    if (sf_writef_short(file_, samples, frames) != sf_count_t{frames}) {
        throw RecordFileError(Reason(path_, file_));
    }
    framesWritten_ += frames;
    SyncEverySecond();
}

void TakeFile::SyncEverySecond() {
    // Time is counted in frames, so `rate` frames make a second of sound, whatever the block size.
    if (framesWritten_ - framesSynced_ < format_.rate) return;
    sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    sf_write_sync(file_);
    framesSynced_ = framesWritten_;
}

}  // namespace record
