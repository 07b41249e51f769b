#pragma once
// A connection to the PulseAudio server made ahead of need, on a thread of its own, so that
// the first key press after start, or after a device change, does not wait for the client
// library to start and the server to answer (2 to 18 ms here; the stream on top of it takes
// about 2 ms more). Each connection taken starts the making of the next.

#include <memory>
#include <mutex>
#include <thread>

#include "platform/output/PulseConnection.h"

namespace platform {

class PulseConnectionAhead {
  public:
    // Starts making the first connection.
    PulseConnectionAhead();
    // Waits for a connection being made.
    ~PulseConnectionAhead();
    PulseConnectionAhead(const PulseConnectionAhead&) = delete;
    PulseConnectionAhead& operator=(const PulseConnectionAhead&) = delete;

    // Whether the server answered the connection made ahead (waiting for it while it is made).
    bool ServerAnswered();
    // The connection made ahead if the server answered it and it is still up, else null;
    // either way the making of the next one starts.
    std::unique_ptr<PulseConnection> Take();

  private:
    // With mutex_ held.
    void StartMaking();
    void WaitForMaking();

    std::mutex mutex_;
    std::thread maker_;
    std::unique_ptr<PulseConnection> made_;
};

}  // namespace platform
