/*
 * Serves libsndfile's length, seek, read and tell requests from a shared descriptor and a private
 * offset. The library passes the cursor back as user data, and reads use pread, which leaves the
 * descriptor's own position alone, so sessions do not disturb each other.
 */
#include "platform/media/SndfileFileCursor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

SndfileFileCursor& CursorOf(void* cursor) {
    return *static_cast<SndfileFileCursor*>(cursor);
}

}  // namespace

SF_VIRTUAL_IO& SndfileFileCursor::Callbacks() {
    static SF_VIRTUAL_IO callbacks{Length, Seek, Read, Write, Tell};
    return callbacks;
}

sf_count_t SndfileFileCursor::Length(void* cursor) {
    struct stat status {};
    if (::fstat(CursorOf(cursor).descriptor_, &status) != 0) return -1;
    return status.st_size;
}

sf_count_t SndfileFileCursor::Seek(sf_count_t offset, int whence, void* cursor) {
    SndfileFileCursor& self = CursorOf(cursor);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = self.offset_;
    if (whence == SEEK_END) base = Length(cursor);
    // A failed Length arrives here as -1. Either refusal leaves the offset where it was.
    if (base < 0 || base + offset < 0) return -1;
    self.offset_ = base + offset;
    return self.offset_;
}

sf_count_t SndfileFileCursor::Read(void* out, sf_count_t count, void* cursor) {
    SndfileFileCursor& self = CursorOf(cursor);
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(self.descriptor_, static_cast<char*>(out) + done,
                                    static_cast<std::size_t>(count - done), self.offset_ + done);
        // An interrupted call is repeated; end of file or another error stops the loop, and the
        // bytes already read still count.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    self.offset_ += done;
    return done;
}

sf_count_t SndfileFileCursor::Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t SndfileFileCursor::Tell(void* cursor) {
    return CursorOf(cursor).offset_;
}

}  // namespace platform
