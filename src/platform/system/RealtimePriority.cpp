#include "platform/system/RealtimePriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/system/RealtimeKit.h"

namespace platform {
namespace {

// Each of rtkit's D-Bus calls waits at most this long; the render thread never waits for them.
constexpr int kRtkitCallTimeoutMs = 200;

// Kind in the low byte, priority above it: one word, so any thread reads a consistent state.
std::atomic<std::uint32_t> gState{0};

void Record(RenderPriorityKind kind, int priority = 0) noexcept {
    gState.store(static_cast<std::uint32_t>(kind) | static_cast<std::uint32_t>(priority) << 8,
                 std::memory_order_release);
}

// The priority this process may set by itself: any for root, else up to RLIMIT_RTPRIO.
int DirectPriorityLimit() noexcept {
    if (geteuid() == 0) return kWantedRenderPriority;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0) return 0;
    if (limit.rlim_cur == RLIM_INFINITY) return kWantedRenderPriority;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kWantedRenderPriority));
}

// A child forked by the thread starts at normal priority, as rtkit grants it too.
bool SetFifo(pid_t tid, int priority) noexcept {
    sched_param param{};
    param.sched_priority = priority;
    return sched_setscheduler(tid, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

void* AskRtkit(void* thread) {
    const auto tid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(thread));
    const auto granted =
        MakeThreadRealtimeThroughRtkit(tid, kWantedRenderPriority, kRtkitCallTimeoutMs);
    if (granted) {
        Record(RenderPriorityKind::kRtkit, *granted);
    } else {
        Record(RenderPriorityKind::kNormal);
    }
    return nullptr;
}

// A detached helper asks rtkit for `tid`; false when no thread could be started.
bool AskRtkitInBackground(pid_t tid) noexcept {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t helper;
    const bool started =
        pthread_create(&helper, &attributes, &AskRtkit,
                       reinterpret_cast<void*>(static_cast<std::intptr_t>(tid))) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

}  // namespace

void RaiseRenderThreadPriority(pid_t tid) noexcept {
    const int direct = DirectPriorityLimit();
    if (direct > 0 && SetFifo(tid, direct)) {
        Record(RenderPriorityKind::kFifo, direct);
        return;
    }
    Record(RenderPriorityKind::kAsking);
    if (!AskRtkitInBackground(tid)) Record(RenderPriorityKind::kNormal);
}

RenderPriorityState RenderPriority() noexcept {
    const std::uint32_t state = gState.load(std::memory_order_acquire);
    return {static_cast<RenderPriorityKind>(state & 0xFF), static_cast<int>(state >> 8)};
}

RenderPriorityState AwaitRenderPriority(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (RenderPriority().kind == RenderPriorityKind::kAsking &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return RenderPriority();
}

std::string DescribeRenderPriority(RenderPriorityState state) {
    const std::string level = std::to_string(state.priority);
    switch (state.kind) {
        case RenderPriorityKind::kFifo:
            return "real-time (SCHED_FIFO " + level + ")";
        case RenderPriorityKind::kRtkit:
            return "real-time through rtkit (" + level + ")";
        case RenderPriorityKind::kNormal:
            return "normal";
        case RenderPriorityKind::kAsking:
            return "asking rtkit";
        case RenderPriorityKind::kNotAsked:
            break;
    }
    return "not asked (no render thread yet)";
}

}  // namespace platform
