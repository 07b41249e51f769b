#pragma once
// A connection to the PipeWire server with a loop thread of its own, which runs every event of
// the connection and of its streams but the streams' real-time processing.

#include <pipewire/pipewire.h>

#include <atomic>

namespace platform {

// The loop thread of a connection that plays.
inline constexpr char kPipeWireLoopThreadName[] = "batukey-audio";

class PipeWireConnection {
  public:
    // Connects to the server the user's session runs (PIPEWIRE_RUNTIME_DIR, XDG_RUNTIME_DIR);
    // Ready() tells whether it answered. `threadName` names the loop thread.
    explicit PipeWireConnection(const char* threadName);
    // Stops the loop thread: no event runs after it.
    ~PipeWireConnection();
    PipeWireConnection(const PipeWireConnection&) = delete;
    PipeWireConnection& operator=(const PipeWireConnection&) = delete;

    bool Ready() const { return core_ != nullptr; }
    // True once the server ended or dropped the connection.
    bool Broken() const { return broken_.load(std::memory_order_acquire); }

    pw_thread_loop* Loop() const { return loop_; }
    pw_core* Core() const { return core_; }
    // The rate the graph runs the sinks at by default, as the server told it when it answered;
    // 0 when it did not tell.
    std::uint32_t GraphRate() const { return graphRate_; }

    // Under the loop lock: waits until the server has answered every request made before it.
    bool Sync();

  private:
    static const pw_core_events& CoreEvents();
    static void OnInfo(void* self, const pw_core_info* info) noexcept;
    static void OnDone(void* self, std::uint32_t id, int seq) noexcept;
    static void OnError(void* self, std::uint32_t id, int seq, int res,
                        const char* message) noexcept;

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    spa_hook coreListener_{};
    int pendingSeq_ = -1;
    int doneSeq_ = -1;
    std::uint32_t graphRate_ = 0;
    std::atomic<bool> broken_{false};
};

// Holds the connection's loop lock: outside the loop thread, every call on the connection or
// its streams is made under it.
class PipeWireLock {
  public:
    explicit PipeWireLock(const PipeWireConnection& connection) : loop_(connection.Loop()) {
        pw_thread_loop_lock(loop_);
    }
    ~PipeWireLock() { pw_thread_loop_unlock(loop_); }
    PipeWireLock(const PipeWireLock&) = delete;
    PipeWireLock& operator=(const PipeWireLock&) = delete;

    // Releases the lock until an event signals the loop, or a second has passed: false then.
    bool Wait() { return pw_thread_loop_timed_wait(loop_, 1) == 0; }

  private:
    pw_thread_loop* loop_;
};

}  // namespace platform
