#pragma once
// What the output streams' own tests share: bounded waits, a voice whose position shows a
// stream rendering the mixer, and holding a thread of this process off the CPU.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/mixer/MixerVoice.h"
#include "platform/mixer/SoftwareMixer.h"

namespace e2e {

inline constexpr platform::PcmFormat kStreamFormat{48000, 2, 16};

// Polls `condition` every 10 ms until it holds (true) or `patience` has passed (false).
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience);

// A looping voice over a ring of quiet noise, whose position shows the stream rendering.
class LoopingVoice {
  public:
    explicit LoopingVoice(platform::SoftwareMixer& mixer);
    ~LoopingVoice();
    LoopingVoice(const LoopingVoice&) = delete;
    LoopingVoice& operator=(const LoopingVoice&) = delete;

    // True once the stream has rendered the voice on past where it stands now.
    bool Advances() const;

  private:
    static constexpr std::uint32_t kRingFrames = 4800;
    platform::SoftwareMixer& mixer_;
    std::vector<std::uint8_t> ring_;
    platform::MixerVoice voice_;
};

// The thread of this process named `name`, or 0.
pid_t ThreadNamed(const std::string& name);

// Holds thread `victim` off the CPU for `span`: both are bound to CPU 0, where a real-time
// thread of the highest priority spins meanwhile. False without the right to do so.
bool HoldOffCpu(pid_t victim, std::chrono::milliseconds span);

}  // namespace e2e
