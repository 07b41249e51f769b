#include "platform/text/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/system/FileDescriptor.h"
#include "platform/system/SysUtils.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

Exception FileError(const char* action, const std::string& fileName, const std::string& reason) {
    return Exception("Cannot " + std::string(action) + " file \"" + fileName + "\": " + reason);
}

Exception FileError(const char* action, const std::string& fileName, int error) {
    return FileError(action, fileName, std::system_category().message(error));
}

std::mutex refusalTextsMutex;
FileRefusalTexts refusalTexts;

enum class Refusal { NotRegular, TooLarge };

Exception RefusalError(const std::string& fileName, Refusal refusal) {
    const std::lock_guard lock(refusalTextsMutex);
    return FileError("read", fileName,
                     refusal == Refusal::NotRegular ? refusalTexts.notRegular
                                                    : refusalTexts.tooLarge);
}

// Refuses what is no regular file of a readable size. A folder keeps the system's own reason.
void CheckReadable(const std::string& fileName, const struct stat& status) {
    if (S_ISDIR(status.st_mode)) throw FileError("read", fileName, EISDIR);
    if (!S_ISREG(status.st_mode)) throw RefusalError(fileName, Refusal::NotRegular);
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxReadFileBytes) {
        throw RefusalError(fileName, Refusal::TooLarge);
    }
}

// Opens a file that the name's status shows to be regular. The status is looked at first, so
// that no device is opened at all (opening some has effects); the open is non-blocking, so a
// FIFO put in the file's place meanwhile returns at once, and its own status is checked again.
FileDescriptor OpenRegularFile(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) throw FileError("open", fileName, errno);
    CheckReadable(fileName, status);
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) throw FileError("open", fileName, errno);
    if (::fstat(file.Get(), &status) != 0) throw FileError("open", fileName, errno);
    CheckReadable(fileName, status);
    return FileDescriptor(file.Release());
}

// Writes all of `bytes`; returns 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The file a write must replace: the target of a symbolic link, else the name itself.
fs::path ReplacedFile(const std::string& fileName) {
    std::error_code error;
    const fs::path resolved = fs::canonical(fileName, error);
    return error ? fs::path(fileName) : resolved;
}

// Creates a new, empty temporary file beside `target` (mode 0666 less the umask). Sets
// `tempName` and returns its descriptor, or -1 with errno set.
int CreateTemporaryBeside(const fs::path& target, std::string& tempName) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = std::string(".").append(target.filename().string());
        name.append(".").append(std::to_string(::getpid()));
        name.append(".").append(std::to_string(counter++)).append(".tmp");
        tempName = (folder / name).string();
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the temporary file the permissions of the file it replaces; returns 0 or an errno.
int CopyPermissions(int fd, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) return 0;  // a new file keeps 0666 less the umask
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

// Writes and flushes the temporary file, then moves it over the target; returns 0 or an errno.
int FillAndReplace(FileDescriptor& temp, const std::string& tempName, const fs::path& target,
                   std::string_view bytes) {
    if (int error = CopyPermissions(temp.Get(), target)) return error;
    if (int error = WriteAll(temp.Get(), bytes)) return error;
    if (::fsync(temp.Get()) != 0) return errno;
    if (int error = temp.Close()) return error;
    if (::rename(tempName.c_str(), target.c_str()) != 0) return errno;
    return 0;
}

// Makes the rename itself durable; the data is safe either way, so a failure here is ignored.
void SyncFolderOf(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

void SetFileRefusalTexts(FileRefusalTexts texts) {
    const std::lock_guard lock(refusalTextsMutex);
    refusalTexts = std::move(texts);
}

// A file that grows while it is read (or whose size its status does not tell) is cut off as
// too large once it passes the limit.
std::string ReadFileBytes(const std::string& fileName) {
    const FileDescriptor file = OpenRegularFile(fileName);
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::read(file.Get(), chunk, sizeof chunk);
        if (count == 0) return bytes;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw FileError("read", fileName, errno);
        }
        if (bytes.size() + static_cast<std::size_t>(count) > kMaxReadFileBytes) {
            throw RefusalError(fileName, Refusal::TooLarge);
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
    const fs::path target = ReplacedFile(fileName);
    std::string tempName;
    FileDescriptor temp(CreateTemporaryBeside(target, tempName));
    if (temp.Get() < 0) throw FileError("write", fileName, errno);
    if (int error = FillAndReplace(temp, tempName, target, bytes)) {
        ::unlink(tempName.c_str());
        throw FileError("write", fileName, error);
    }
    SyncFolderOf(target);
}

}  // namespace platform
