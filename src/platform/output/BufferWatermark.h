#pragma once
// How long a buffer an output stream keeps ahead of the sink, decided from its underflows.
//
// An underflow (the stream's frames came too late for the sink) grows the buffer. Once the
// stream has played a quiet spell without an underflow the buffer steps back down, a step at a
// time, to the shortest: a machine that stalled once is not made slower for the rest of the
// session. An underflow soon after a step down says the step was too early: the quiet spell
// before the next one doubles, so a machine that keeps falling behind keeps the longer buffer
// instead of dropping out each time the buffer comes down; a long calm makes the spell short
// again. An underflow after the stream went without a call for longer than any buffer worth
// having (100 ms) changes nothing: no buffer would have played through that stall, so it is no
// reason to keep a longer one. The stream asks the server for whatever Frames() says after each
// call that returns true.
//
// Owned by the one thread that the stream's server calls; allocates nothing, takes no lock.

#include <cstdint>

namespace platform {

struct WatermarkRules {
    std::uint32_t shortestFrames = 0;  // what the stream starts with and comes back to
    std::uint32_t longestFrames = 0;   // growth stops here
    // Each growth multiplies the buffer by growth / per, each step down divides it by the same.
    std::uint32_t growth = 3;
    std::uint32_t per = 2;
    std::int64_t quietNs = 0;  // without an underflow before the first step down
    std::int64_t stepNs = 0;   // between two steps down
    // An underflow this soon after a step down doubles the quiet spell, up to the longest.
    std::int64_t relapseNs = 0;
    std::int64_t longestQuietNs = 0;
    // An underflow after the quiet spell and this long after it, without one, finds the quiet
    // spell back at quietNs.
    std::int64_t forgetNs = 0;
    // An underflow after the stream went this long without a call is left out.
    std::int64_t unbridgeableNs = 0;
};

// The rules both output streams keep, growing by growth / per as far as `longest`: back down
// after 3 s without an underflow, a step a second (from the longest in about 8 s); an underflow
// within 10 s of a step down doubles the 3 s, as far as a minute, and a minute's calm brings it
// back; a stall of 100 ms or more is past any buffer worth having.
WatermarkRules OutputWatermarkRules(std::uint32_t shortest, std::uint32_t longest,
                                    std::uint32_t growth, std::uint32_t per);

class BufferWatermark {
  public:
    BufferWatermark() = default;
    explicit BufferWatermark(const WatermarkRules& rules) noexcept { Reset(rules); }

    // Starts over at the rules' shortest buffer.
    void Reset(const WatermarkRules& rules) noexcept;
    // Raises the floor the buffer comes back to (a render thread at normal priority needs a
    // longer one); true when the buffer changed.
    bool RaiseShortest(std::uint32_t frames) noexcept;

    std::uint32_t Frames() const noexcept { return frames_; }
    std::uint32_t ShortestFrames() const noexcept { return rules_.shortestFrames; }
    // The quiet spell an underflow now waits for before the first step down.
    std::int64_t QuietNs() const noexcept { return quietNs_; }

    // The stream ran dry at `nowNs` after going `pauseNs` without a call; true when the
    // buffer grew. `mayGrow` false: the server has not yet taken up the buffer last asked for,
    // so a longer one would not have helped.
    bool Underflowed(std::int64_t nowNs, std::int64_t pauseNs, bool mayGrow = true) noexcept;
    // Called as the stream plays; true when the buffer stepped down.
    bool Played(std::int64_t nowNs) noexcept;

  private:
    WatermarkRules rules_;
    std::uint32_t frames_ = 0;
    bool quietSince_ = false;        // false until the first call: the quiet spell starts then
    std::int64_t quietNs_ = 0;
    bool steppedDown_ = false;       // the last change was a step down, not an underflow
    std::int64_t lastChangeNs_ = 0;  // the last underflow or step down
    bool underflowed_ = false;
    std::int64_t lastUnderflowNs_ = 0;
};

}  // namespace platform
