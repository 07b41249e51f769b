#pragma once
// Real-time scheduling for a thread that renders sound, asked for the way a desktop grants it:
// SCHED_FIFO directly where the process may (root, or RLIMIT_RTPRIO above 0), else through
// rtkit over the system D-Bus, else the thread renders at normal priority. What happened is
// recorded for the benchmarks and for a user who asks.

#include <sys/types.h>

#include <chrono>
#include <string>

namespace platform {

enum class RenderPriorityKind {
    kNotAsked,  // no render thread asked yet
    kAsking,    // rtkit's answer is on its way
    kFifo,      // SCHED_FIFO set by the thread itself
    kRtkit,     // SCHED_FIFO granted by rtkit
    kNormal,    // neither could be had
};

struct RenderPriorityState {
    RenderPriorityKind kind = RenderPriorityKind::kNotAsked;
    int priority = 0;  // the SCHED_FIFO priority of kFifo and kRtkit
};

// The SCHED_FIFO priority a render thread asks for: under the sound server's own threads
// (PulseAudio's default is 5), so the server that plays our frames keeps the upper hand, and
// within rtkit's usual ceiling.
inline constexpr int kWantedRenderPriority = 4;

// Asks real-time scheduling for the render thread `thread` (a thread id of this process),
// once, before it renders its first block; called from another thread, since asking may start
// one. Never waits for rtkit: a helper thread asks it, and RenderPriority() tells when it
// answered.
void RaiseRenderThreadPriority(pid_t thread) noexcept;

// What the last render thread that asked got.
RenderPriorityState RenderPriority() noexcept;

// RenderPriority() once it no longer says kAsking, or after `timeout`.
RenderPriorityState AwaitRenderPriority(std::chrono::milliseconds timeout);

// "real-time (SCHED_FIFO n)", "real-time through rtkit (n)", "normal", ...
std::string DescribeRenderPriority(RenderPriorityState state);

}  // namespace platform
