#pragma once
// A connection to a sound server made ahead of need, on a thread of its own, so that the first
// key press after start, or after a device change, does not wait for the client library to
// start and the server to answer. Each connection taken starts the making of the next.
//
// `Connection` is made from the name of its loop thread, `ThreadName`, and tells Ready() (the
// server answered) and Broken() (the connection went down since).

#include <memory>
#include <mutex>
#include <thread>

namespace platform {

template <typename Connection, const char* ThreadName>
class ConnectionAhead {
  public:
    // Starts making the first connection.
    ConnectionAhead() {
        const std::lock_guard lock(mutex_);
        StartMaking();
    }
    // Waits for a connection being made.
    ~ConnectionAhead() {
        const std::lock_guard lock(mutex_);
        WaitForMaking();
    }
    ConnectionAhead(const ConnectionAhead&) = delete;
    ConnectionAhead& operator=(const ConnectionAhead&) = delete;

    // Whether the server answered the connection made ahead (waiting for it while it is made).
    bool ServerAnswered() {
        const std::lock_guard lock(mutex_);
        WaitForMaking();
        return made_ && made_->Ready();
    }

    // The connection made ahead if the server answered it and it is still up, else null;
    // either way the making of the next one starts.
    std::unique_ptr<Connection> Take() {
        const std::lock_guard lock(mutex_);
        WaitForMaking();
        std::unique_ptr<Connection> taken = std::move(made_);
        StartMaking();
        if (!taken || !taken->Ready() || taken->Broken()) return nullptr;
        return taken;
    }

  private:
    // With mutex_ held.
    void StartMaking() {
        maker_ = std::thread([this] { made_ = std::make_unique<Connection>(ThreadName); });
    }
    void WaitForMaking() {
        if (maker_.joinable()) maker_.join();
    }

    std::mutex mutex_;
    std::thread maker_;
    std::unique_ptr<Connection> made_;
};

}  // namespace platform
