#pragma once
// Where an output stream's blocks fall in time, so that starts can keep a constant delay.
//
// The stream plays its frames at a steady rate, but its callbacks come when the sound server
// asks for data, at times in bursts: a callback's own moment says little about when its block
// will play. The timeline counts the frames rendered from the earliest callback seen, so each
// block gets its exact place; it follows a device clock slightly slower than ours by letting
// its origin creep later by a little at each block. Render side only; real-time safe.

#include <cstdint>

namespace platform {

class StreamTimeline {
  public:
    // Forgets every block: the stream starts anew at `rate` frames per second.
    void Restart(std::uint32_t rate) noexcept;
    // A block of `frames` frames is rendered now (`nowNs`, steady clock). Returns the trigger
    // moment that the block's first frame answers to: its place on the timeline less one
    // block, so that a start asked for at any time since the previous block lands in this
    // block or a later one, never in the past.
    std::int64_t NextBlock(std::int64_t nowNs, std::uint32_t frames) noexcept;

  private:
    std::int64_t FramesNs(std::uint64_t frames) const noexcept;

    std::uint32_t rate_ = 48000;
    bool started_ = false;
    std::int64_t originNs_ = 0;  // when frame 0 was rendered, on the earliest reckoning
    std::uint64_t framesDone_ = 0;
};

}  // namespace platform
