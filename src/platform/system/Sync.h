#pragma once
// Windows' synchronisation objects on POSIX: the system-wide named mutex, the automatic-reset
// event and the thread. Timed waits of the event go through the active Clock.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/system/Clock.h"

namespace platform {

enum class WaitResult { Signaled, Abandoned, Timeout };

// Every system-wide name is taken within a namespace, empty for the program. Tests set one of
// their own so that a running copy of the program or an object left by a killed one never
// meets theirs. Set it before any named object is made.
void SetNamespaceOfObjects(const std::string& prefix);
// The shared-memory path of the object `name` in the current namespace.
std::string NamedObjectPath(const std::string& name);

// A process-shared, robust, recursive mutex in shared memory under a system-wide name,
// accessible to the current user only. The name goes when the last process using it lets go of
// it (a process that is killed leaves it to the next one).
class NamedMutex {
  public:
    // Creates the mutex or opens the existing one of that name. nullptr when the system gives
    // no handle: the name is held by an object of another kind or by another user. A failure
    // of the system itself (no shared memory, no descriptors left) raises Exception.
    static std::unique_ptr<NamedMutex> Create(const std::string& name);
    // Opens an existing mutex; nullptr when there is none usable under that name.
    static std::unique_ptr<NamedMutex> Open(const std::string& name);
    ~NamedMutex();

    // Takes the mutex, waiting at most `ms` real milliseconds. Abandoned: taken, but its last
    // holder died holding it.
    WaitResult Wait(std::uint32_t ms);
    void Release();

    const std::string& Name() const { return name_; }

  private:
    struct Shared;
    static std::unique_ptr<NamedMutex> Attach(const std::string& name, bool mayCreate);
    NamedMutex(std::string name, Shared* shared);
    std::string name_;
    Shared* shared_;
};

// Holds a named mutex for a scope when it could be taken within `ms` (an abandoned mutex counts
// as taken); test with operator bool.
class NamedMutexLock {
  public:
    NamedMutexLock(NamedMutex& mutex, std::uint32_t ms)
        : mutex_(mutex), held_(mutex.Wait(ms) != WaitResult::Timeout) {}
    ~NamedMutexLock() {
        if (held_) mutex_.Release();
    }
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    explicit operator bool() const { return held_; }

  private:
    NamedMutex& mutex_;
    bool held_;
};

// An automatic-reset event: Set wakes one wait (or the next one); a wait consumes the signal.
class AutoResetEvent {
  public:
    void Set();
    // Waits at most `ms` of the active clock's time (INFINITE: no limit).
    WaitResult Wait(std::uint32_t ms);

  private:
    std::mutex mutex_;
    std::condition_variable_any cv_;
    bool signaled_ = false;
};

// A thread that the active clock knows about, so a virtual clock can wait for it to settle.
// The body must not let an exception escape.
class Thread {
  public:
    explicit Thread(std::function<void()> body);
    ~Thread();  // joins
    void Join();

  private:
    Clock* clock_;  // the clock active at the start, told of the end
    std::thread thread_;
};

}  // namespace platform
