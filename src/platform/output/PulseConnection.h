#pragma once
// A connection to the PulseAudio server (or PipeWire's PulseAudio service) with a main loop
// thread of its own, which runs every callback of the connection and of its streams.

#include <pulse/pulseaudio.h>
#include <sys/types.h>

#include <atomic>

namespace platform {

// The loop thread of a connection that plays renders the mixer; tests find it by this name.
inline constexpr char kPulseRenderThreadName[] = "batukey-audio";

class PulseConnection {
  public:
    // Connects to the server that the user's setup names (PULSE_SERVER among others) and
    // waits for its answer; Ready() tells whether it came. `threadName` names the loop thread.
    explicit PulseConnection(const char* threadName);
    // Stops the loop thread: no callback runs after it.
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    bool Ready() const { return ready_; }
    // True once the connection failed or went down (the server ended or dropped it).
    bool Broken() const { return broken_.load(std::memory_order_acquire); }

    // The loop thread's id, once the connection is ready.
    pid_t LoopThread() const { return loopThread_.load(std::memory_order_acquire); }

    pa_context* Context() const { return context_; }
    pa_threaded_mainloop* Loop() const { return loop_; }

  private:
    static void OnState(pa_context* context, void* self) noexcept;

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> broken_{false};
    std::atomic<pid_t> loopThread_{0};
};

// Holds the connection's loop lock: outside the loop thread, every call on the connection or
// its streams is made under it.
class PulseLock {
  public:
    explicit PulseLock(const PulseConnection& connection) : loop_(connection.Loop()) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~PulseLock() { pa_threaded_mainloop_unlock(loop_); }
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

    // Releases the lock until a callback calls pa_threaded_mainloop_signal.
    void Wait() { pa_threaded_mainloop_wait(loop_); }

  private:
    pa_threaded_mainloop* loop_;
};

}  // namespace platform
