#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <thread>

#include "platform/system/Sync.h"
#include "platform/system/SysUtils.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

namespace {

// "rkNM" followed by a layout version: another kind of object under the name lacks it.
constexpr std::uint32_t kMagic = 0x726B4E4D + 1;

// How long an opener waits for another process that is still initialising the object.
constexpr auto kInitialisationGrace = std::chrono::milliseconds(200);

// The bytes in shared memory. `magic` is stored last, once the mutex is usable.
struct Layout {
    std::atomic<std::uint32_t> magic;
    pthread_mutex_t mutex;
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

[[noreturn]] void RaiseSystemError(const char* what, const std::string& name, int error) {
    throw Exception(std::string(what) + " \"" + name + "\": " + std::strerror(error));
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// An object initialised by another process.
Layout* MapExisting(int fd) {
    void* memory = ::mmap(nullptr, sizeof(Layout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<Layout*>(memory);
}

void Unmap(Layout* layout) {
    ::munmap(layout, sizeof(Layout));
}

void InitialiseMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

std::string ObjectPath(const std::string& name) {
    return "/" + name;
}

// Sets up the object that this process has just created under the name (still empty).
Layout* InitialiseNew(int fd, const std::string& name) {
    // The creation mode passes through the umask: make sure of owner-only access.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, sizeof(Layout)) != 0) {
        const int error = errno;
        ::shm_unlink(ObjectPath(name).c_str());
        RaiseSystemError("Cannot create the system mutex", name, error);
    }
    void* memory = ::mmap(nullptr, sizeof(Layout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        const int error = errno;
        ::shm_unlink(ObjectPath(name).c_str());
        RaiseSystemError("Cannot map the system mutex", name, error);
    }
    Layout* layout = new (memory) Layout{};
    InitialiseMutex(&layout->mutex);
    layout->magic.store(kMagic, std::memory_order_release);
    return layout;
}

// Attaches to an object that exists under the name; nullptr when it belongs to another user
// or is of another kind. Another process may still be initialising it: give it a moment.
Layout* AttachExisting(int fd) {
    const auto giveUp = std::chrono::steady_clock::now() + kInitialisationGrace;
    struct stat status {};
    while (::fstat(fd, &status) == 0 && status.st_size == 0 &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (status.st_uid != ::geteuid() || status.st_size != sizeof(Layout)) return nullptr;
    Layout* layout = MapExisting(fd);
    if (!layout) return nullptr;
    while (layout->magic.load(std::memory_order_acquire) != kMagic) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            Unmap(layout);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return layout;
}

// Name unusable for a mutex of ours: another user's object, or not a valid object name.
bool MeansNoHandle(int error) {
    return error == EACCES || error == EINVAL || error == ENAMETOOLONG;
}

Layout* OpenLayout(const std::string& name, bool mayCreate) {
    const std::string path = ObjectPath(name);
    for (;;) {
        if (mayCreate) {
            const int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
            if (fd >= 0) {
                FileDescriptor created(fd);
                return InitialiseNew(created.get(), name);
            }
            if (errno != EEXIST) {
                if (MeansNoHandle(errno)) return nullptr;
                RaiseSystemError("Cannot create the system mutex", name, errno);
            }
        }
        const int fd = ::shm_open(path.c_str(), O_RDWR, 0);
        if (fd >= 0) {
            FileDescriptor existing(fd);
            return AttachExisting(existing.get());
        }
        // Removed between our two calls: create it after all.
        if (errno == ENOENT && mayCreate) continue;
        if (errno == ENOENT || MeansNoHandle(errno)) return nullptr;
        RaiseSystemError("Cannot open the system mutex", name, errno);
    }
}

timespec RealTimeAfter(std::chrono::nanoseconds delay) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto total =
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + delay;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(total);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>((total - seconds).count())};
}

// ThreadSanitizer sees a timed lock only when it returns 0; tell it about the taking of a
// mutex whose holder died, so it pairs our Release with it.
void NoteAbandonedTimedLock([[maybe_unused]] pthread_mutex_t* mutex) {
#if defined(__SANITIZE_THREAD__)
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
    __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock, 0);
#endif
}

// A timed lock measured on the monotonic clock. The lock call itself only takes a wall-clock
// deadline, so it waits in short slices and a step of the wall clock cannot stretch the wait.
int TimedLock(pthread_mutex_t* mutex, std::uint32_t ms) {
    constexpr auto kSlice = std::chrono::milliseconds(10);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = end - std::chrono::steady_clock::now();
        const timespec deadline = RealTimeAfter(std::max(
            std::chrono::nanoseconds(0), std::min<std::chrono::nanoseconds>(left, kSlice)));
        const int result = ::pthread_mutex_timedlock(mutex, &deadline);
        if (result == EOWNERDEAD) NoteAbandonedTimedLock(mutex);
        if (result != ETIMEDOUT || left <= kSlice) return result;
    }
}

}  // namespace

// This process's mapping of one name. Every handle of the name in this process shares it, so
// the mutex has one address here (the thread checkers key mutexes by address).
struct NamedMutex::Shared {
    Layout* layout;
    int handles;

    // The mappings of this process by name, guarded by RegistryMutex.
    static std::map<std::string, Shared*>& Registry() {
        static std::map<std::string, Shared*> registry;
        return registry;
    }
    static std::mutex& RegistryMutex() {
        static std::mutex mutex;
        return mutex;
    }
};

std::unique_ptr<NamedMutex> NamedMutex::Create(const std::string& name) {
    return Attach(name, true);
}

std::unique_ptr<NamedMutex> NamedMutex::Open(const std::string& name) {
    return Attach(name, false);
}

std::unique_ptr<NamedMutex> NamedMutex::Attach(const std::string& name, bool mayCreate) {
    std::lock_guard lock(Shared::RegistryMutex());
    auto& registry = Shared::Registry();
    auto found = registry.find(name);
    if (found == registry.end()) {
        Layout* layout = OpenLayout(name, mayCreate);
        if (!layout) return nullptr;
        found = registry.emplace(name, new Shared{layout, 0}).first;
    }
    ++found->second->handles;
    return std::unique_ptr<NamedMutex>(new NamedMutex(name, found->second));
}

NamedMutex::NamedMutex(std::string name, Shared* shared)
    : name_(std::move(name)), shared_(shared) {}

NamedMutex::~NamedMutex() {
    std::lock_guard lock(Shared::RegistryMutex());
    if (--shared_->handles > 0) return;
    // The object stays under its name for the other processes; only our mapping goes.
    Unmap(shared_->layout);
    Shared::Registry().erase(name_);
    delete shared_;
}

WaitResult NamedMutex::Wait(std::uint32_t ms) {
    pthread_mutex_t* mutex = &shared_->layout->mutex;
    const int result = ms == INFINITE ? ::pthread_mutex_lock(mutex) : TimedLock(mutex, ms);
    switch (result) {
        case 0:
            return WaitResult::Signaled;
        case EOWNERDEAD:
            ::pthread_mutex_consistent(mutex);
            return WaitResult::Abandoned;
        default:  // ETIMEDOUT, or a mutex that can no longer be taken
            return WaitResult::Timeout;
    }
}

void NamedMutex::Release() {
    ::pthread_mutex_unlock(&shared_->layout->mutex);
}

}  // namespace platform
