/*
 * Pairs each kind of file with the refusal texts expected for it, and turns a kind into a real
 * file on disk. The HostileFile constructor picks the maker for its kind, and a failing system
 * call ends in an exception. Only a FIFO starts a thread, which shares mutex_, finished_ and done_
 * with the destructor that wakes and joins it.
 */
#include "support/hostile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/text/FileBytes.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kUnblockAfter = std::chrono::seconds(5);

// The size is one byte past kMaxReadFileBytes, the smallest that breaks the limit. The descriptor
// is closed before the result is checked, so a failed ftruncate does not leak it.
void MakeOverSize(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    // Sparse: no disk space, and a reader that checks nothing still gets every zero byte.
    const int result = ::ftruncate(fd, static_cast<off_t>(platform::kMaxReadFileBytes + 1));
    ::close(fd);
    if (result != 0) throw std::runtime_error("cannot size " + path);
}

// A link to a link back to the first.
void MakeLinkLoop(const std::string& path) {
    // A symbolic link may point at a name that does not exist yet, so this one dangles until the
    // next closes the loop.
    fs::create_symlink(path + ".other", path);
    fs::create_symlink(path, path + ".other");
}

}  // namespace

const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases = {
        {"Fifo", HostileKind::Fifo, "not a regular file", "não é um arquivo comum"},
        {"LinkToDevZero", HostileKind::ZeroDevice, "not a regular file", "não é um arquivo comum"},
        {"LinkToDevUrandom", HostileKind::RandomDevice, "not a regular file",
         "não é um arquivo comum"},
        {"Folder", HostileKind::Folder, "Is a directory", "Is a directory"},
        {"LinkLoop", HostileKind::LinkLoop, "Too many levels of symbolic links",
         "Too many levels of symbolic links"},
        {"OverSize", HostileKind::OverSize, "larger than 16 MB", "maior que 16 MB"},
    };
    return cases;
}

HostileFile::HostileFile(const std::string& path, HostileKind kind) : path_(path) {
    switch (kind) {
        case HostileKind::Fifo:
            if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path);
            UnblockReaderLater();
            break;
        case HostileKind::ZeroDevice: fs::create_symlink("/dev/zero", path); break;
        case HostileKind::RandomDevice: fs::create_symlink("/dev/urandom", path); break;
        case HostileKind::Folder: fs::create_directory(path); break;
        case HostileKind::LinkLoop: MakeLinkLoop(path); break;
        case HostileKind::OverSize: MakeOverSize(path); break;
    }
}

HostileFile::~HostileFile() {
    {
        // Setting finished_ under the mutex keeps the thread from missing it between testing the
        // predicate and going to sleep.
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    // The thread uses this object's members, so it must end before they are destroyed. Other kinds
    // have no thread to join.
    if (unblocker_.joinable()) unblocker_.join();
}

// A writer's non-blocking open succeeds only while a reader waits in its open.
void HostileFile::UnblockReaderLater() {
    unblocker_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        // True means the object is going, so no writer is needed; false means the time ran out
        // with finished_ still unset.
        if (done_.wait_for(lock, kUnblockAfter, [this] { return finished_; })) return;
        // Without O_NONBLOCK this open could itself wait for a reader for ever, and the
        // destructor's join with it. Closing at once leaves the reader at end of file.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    });
}
