#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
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
#include <optional>
#include <thread>

#include "platform/system/FileDescriptor.h"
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

// Prefixed to every object name; tests set one of their own.
std::string& NamespaceOfObjects() {
    static std::string prefix;
    return prefix;
}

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

// Sets up the object that this process has just created under the name (still empty).
Layout* InitialiseNew(int fd, const std::string& name) {
    // The creation mode passes through the umask: make sure of owner-only access.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, sizeof(Layout)) != 0) {
        const int error = errno;
        ::shm_unlink(NamedObjectPath(name).c_str());
        RaiseSystemError("Cannot create the system mutex", name, error);
    }
    void* memory = ::mmap(nullptr, sizeof(Layout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        const int error = errno;
        ::shm_unlink(NamedObjectPath(name).c_str());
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

// Every process that uses an object holds a shared lock on it; the last one to leave takes
// the lock exclusively and removes the name. An opener that got the object while it was being
// removed finds, once its shared lock is granted, that the name no longer leads to it.
void LockShared(int fd) {
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

bool StillUnderItsName(int fd, const std::string& path) {
    FileDescriptor current(::shm_open(path.c_str(), O_RDONLY, 0));
    struct stat ours {
    }, named{};
    return current.Get() >= 0 && ::fstat(fd, &ours) == 0 && ::fstat(current.Get(), &named) == 0 &&
           ours.st_dev == named.st_dev && ours.st_ino == named.st_ino;
}

// The object and the descriptor whose shared lock marks this process as one of its users.
struct Opened {
    Layout* layout = nullptr;
    int fd = -1;
};

// One attempt; nullopt when the object went away under us and the caller should try again.
std::optional<Opened> TryOpenLayout(const std::string& name, const std::string& path,
                                    bool mayCreate) {
    bool created = false;
    int fd = -1;
    if (mayCreate) {
        fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        created = fd >= 0;
        if (!created && errno != EEXIST) {
            if (MeansNoHandle(errno)) return Opened{};
            RaiseSystemError("Cannot create the system mutex", name, errno);
        }
    }
    if (!created) fd = ::shm_open(path.c_str(), O_RDWR, 0);
    if (fd < 0) {
        // Removed between our two calls: create it after all.
        if (errno == ENOENT && mayCreate) return std::nullopt;
        if (errno == ENOENT || MeansNoHandle(errno)) return Opened{};
        RaiseSystemError("Cannot open the system mutex", name, errno);
    }
    FileDescriptor descriptor(fd);
    LockShared(fd);
    if (!StillUnderItsName(fd, path)) {
        if (mayCreate) return std::nullopt;
        return Opened{};
    }
    Layout* layout = created ? InitialiseNew(fd, name) : AttachExisting(fd);
    if (!layout) return Opened{};
    return Opened{layout, descriptor.Release()};
}

Opened OpenLayout(const std::string& name, bool mayCreate) {
    const std::string path = NamedObjectPath(name);
    for (;;) {
        if (auto opened = TryOpenLayout(name, path, mayCreate)) return *opened;
    }
}

// This process no longer uses the object: the last user of all removes its name.
void LeaveObject(int fd, const std::string& name) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::shm_unlink(NamedObjectPath(name).c_str());
    ::close(fd);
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

void SetNamespaceOfObjects(const std::string& prefix) {
    NamespaceOfObjects() = prefix;
}

std::string NamedObjectPath(const std::string& name) {
    return "/" + NamespaceOfObjects() + name;
}

// This process's mapping of one name. Every handle of the name in this process shares it, so
// the mutex has one address here (the thread checkers key mutexes by address).
struct NamedMutex::Shared {
    Layout* layout;
    int fd;       // holds this process's shared lock on the object
    pid_t owner;  // a forked child inherits the mapping but is not a user of its own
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
        const Opened opened = OpenLayout(name, mayCreate);
        if (!opened.layout) return nullptr;
        found = registry.emplace(name, new Shared{opened.layout, opened.fd, ::getpid(), 0}).first;
    }
    ++found->second->handles;
    return std::unique_ptr<NamedMutex>(new NamedMutex(name, found->second));
}

NamedMutex::NamedMutex(std::string name, Shared* shared)
    : name_(std::move(name)), shared_(shared) {}

NamedMutex::~NamedMutex() {
    std::lock_guard lock(Shared::RegistryMutex());
    if (--shared_->handles > 0) return;
    Unmap(shared_->layout);
    if (shared_->owner == ::getpid()) {
        LeaveObject(shared_->fd, name_);
    } else {
        ::close(shared_->fd);
    }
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
