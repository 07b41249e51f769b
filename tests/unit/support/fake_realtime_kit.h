#pragma once
// A stand-in for rtkit (org.freedesktop.RealtimeKit1) on a test's own bus, in a child process
// of the test that runs as root. Like rtkit it gives MaxRealtimePriority and RTTimeUSecMax, and
// grants MakeThreadRealtime only for a thread of the calling process, at a priority within the
// ceiling, to a process whose RLIMIT_RTTIME is within the limit; it then sets the thread's
// SCHED_FIFO itself. Anything else is refused with an error.

#include <sys/types.h>

#include <cstdint>
#include <string>

class FakeRealtimeKit {
  public:
    // Serves on the bus at `busAddress` once constructed. Throws std::runtime_error when it
    // could not take rtkit's name there.
    FakeRealtimeKit(const std::string& busAddress, int maxPriority, std::int64_t rtTimeUSecMax);
    ~FakeRealtimeKit();
    FakeRealtimeKit(const FakeRealtimeKit&) = delete;
    FakeRealtimeKit& operator=(const FakeRealtimeKit&) = delete;

  private:
    void Stop();

    pid_t service_ = -1;
};
