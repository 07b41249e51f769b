#include "platform/media/MediaFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/media/MediaErrors.h"

namespace platform {

MediaFile::~MediaFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

HRESULT MediaFile::Open(const std::string& path) {
    // A name with a zero byte inside cannot name any file.
    if (path.find('\0') != std::string::npos) return MediaSystemError(ENOENT);
    // Non-blocking, so that opening a pipe returns at once; it changes nothing for a file.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return MediaSystemError(errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        return MediaSystemError(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return MEDIA_E_NOTAFILE;
    }
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
    return 0;
}

}  // namespace platform
