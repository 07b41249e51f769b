#pragma once
// One recording file written with libsndfile in the stream's own sample format and rate, so
// the file holds the rendered samples bit for bit: 16-bit stays 16-bit, 8-bit unsigned becomes
// 8-bit signed by an exact shift (FLAC has no unsigned samples).
//
// Written in blocks; about once a second the header is brought up to date and the data is
// synced to the disk, so a killed program leaves a file that opens with what was written.

#include <sndfile.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mixer/PcmFormat.h"

namespace record {

enum class RecordFileType { Flac, Wav };

// A recording file that cannot be opened or written: the file's path and the library's reason.
class RecordFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TakeFile {
  public:
    // Creates (or replaces) `path`; raises RecordFileError when it cannot be made.
    TakeFile(const std::string& path, const platform::PcmFormat& format, RecordFileType type);
    // Closes the file, finishing its header.
    ~TakeFile();
    TakeFile(const TakeFile&) = delete;
    TakeFile& operator=(const TakeFile&) = delete;

    const std::string& Path() const { return path_; }
    const platform::PcmFormat& Format() const { return format_; }
    std::uint64_t FramesWritten() const { return framesWritten_; }

    // Appends `frames` frames in the file's stream format; raises RecordFileError when the
    // file cannot take them (a full disk). What was written before stays readable.
    void Write(const std::uint8_t* samples, std::uint32_t frames);

  private:
    void WriteShorts(const short* samples, std::uint32_t frames);
    void SyncEverySecond();

    const std::string path_;
    const platform::PcmFormat format_;
    SNDFILE* file_ = nullptr;
    std::vector<short> widened_;  // 8-bit samples as the shorts libsndfile takes
    std::uint64_t framesWritten_ = 0;
    std::uint64_t framesSynced_ = 0;
};

}  // namespace record
