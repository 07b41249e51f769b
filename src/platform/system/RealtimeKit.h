#pragma once
// A client of rtkit (org.freedesktop.RealtimeKit1 on the system D-Bus), the desktop's broker of
// real-time scheduling for users who may not set it themselves.

#include <sys/types.h>

#include <optional>

namespace platform {

// Asks rtkit to run thread `tid` of this process at SCHED_FIFO `wanted`, or at rtkit's highest
// priority when that is lower. Sets this process's RLIMIT_RTTIME within rtkit's limit first, as
// rtkit refuses a process without one. Each D-Bus call waits at most `callTimeoutMs`. Returns
// the granted priority; nothing when no bus, no rtkit or a refusal.
std::optional<int> MakeThreadRealtimeThroughRtkit(pid_t tid, int wanted, int callTimeoutMs);

}  // namespace platform
