#pragma once
// A sound file held open for reading for as long as its stream lives, so that every decoding
// session reads the same file even when its name is later given to another one.

#include <string>

#include "platform/system/WinTypes.h"

namespace platform {

class MediaFile {
  public:
    MediaFile() = default;
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Opens `path`, exactly these bytes, for reading. Fails with MediaSystemError when the
    // system refuses, and with MEDIA_E_NOTAFILE for a folder, pipe or device (a pipe would
    // otherwise block the caller until someone writes to it).
    HRESULT Open(const std::string& path);

    int Descriptor() const { return descriptor_; }

  private:
    int descriptor_ = -1;
};

}  // namespace platform
