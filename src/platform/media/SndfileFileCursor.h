#pragma once
// One reading position in an open file, handed to libsndfile as its virtual I/O: each
// decoding session reads the same open file from an offset of its own, so that several
// sessions can decode one file side by side.

#include <sndfile.h>

namespace platform {

class SndfileFileCursor {
  public:
    explicit SndfileFileCursor(int descriptor) : descriptor_(descriptor) {}

    // The callbacks for sf_open_virtual; their user data is a SndfileFileCursor.
    static SF_VIRTUAL_IO& Callbacks();

  private:
    static sf_count_t Length(void* cursor);
    static sf_count_t Seek(sf_count_t offset, int whence, void* cursor);
    static sf_count_t Read(void* out, sf_count_t count, void* cursor);
    static sf_count_t Write(const void* data, sf_count_t count, void* cursor);
    static sf_count_t Tell(void* cursor);

    int descriptor_;
    sf_count_t offset_ = 0;
};

}  // namespace platform
