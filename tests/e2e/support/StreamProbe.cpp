/*
 * Lets tests watch a stream from outside and disturb its threads. LoopingVoice puts a voice into a
 * mixer and, through WaitFor, sees whether its position moves. ThreadNamed finds a thread id that
 * HoldOffCpu can then keep from running.
 */
#include "support/StreamProbe.h"

#include <pthread.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

bool WaitFor(const std::function<bool()>& condition, milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    // The condition is tested before the time, so even a patience of 0 tests it once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

LoopingVoice::LoopingVoice(platform::SoftwareMixer& mixer)
    : mixer_(mixer),
      ring_(std::size_t{kRingFrames} * kStreamFormat.FrameBytes()),
      voice_(kStreamFormat, ring_.data(), kRingFrames, kStreamFormat.rate) {
    // Filled before Add, since from then on the mixer can read the ring.
    for (std::size_t i = 0; i < ring_.size(); ++i) ring_[i] = static_cast<std::uint8_t>(i * 7);
    mixer_.Add(voice_);
    voice_.Play(true);
}

LoopingVoice::~LoopingVoice() {
    // The mixer has to let go of the voice before voice_ and ring_ are destroyed.
    mixer_.Remove(voice_);
}

bool LoopingVoice::Advances() const {
    const std::uint32_t from = voice_.Position();
    // Tests for a change, not an increase, because a looping voice's position can fall back to the
    // start.
    return WaitFor([&] { return voice_.Position() != from; }, milliseconds(2'000));
}

pid_t ThreadNamed(const std::string& name) {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        // Linux cuts comm to 15 characters, so a longer name never matches.
        if (comm == name) return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return 0;
}

bool HoldOffCpu(pid_t victim, milliseconds span) {
    cpu_set_t cpu0;
    CPU_ZERO(&cpu0);
    CPU_SET(0, &cpu0);
    // An id of 0, which ThreadNamed returns when it finds nothing, means the calling thread here.
    // The victim stays bound to CPU 0 after the call.
    if (::sched_setaffinity(victim, sizeof cpu0, &cpu0) != 0) return false;
    bool held = false;
    std::thread hog([&] {
        sched_param top{};
        top.sched_priority = ::sched_get_priority_max(SCHED_FIFO);
        if (::pthread_setaffinity_np(::pthread_self(), sizeof cpu0, &cpu0) != 0 ||
            ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &top) != 0) {
            return;
        }
        held = true;
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    hog.join();
    return held;
}

}  // namespace e2e
