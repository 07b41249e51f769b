#pragma once

#include <chrono>
#include <string>

#include "support/Recording.h"
#include "support/Sound.h"

namespace e2e {

// Where a sound was found to start in a recording, relative to the moment that should have
// started it.
struct Onset {
    Clock::time_point time;
    Milliseconds delay;  // after the moment; negative when the sound started before it
    double score;        // normalised cross-correlation of the sound's first stretch there
};

// Answers where and how strongly known sounds play in a recording, in terms of the monotonic
// clock, such as "did this sound start right after that key press".
class OnsetFinder {
  public:
    // How far around a moment a sound's start is looked for.
    static constexpr std::chrono::milliseconds kLookBefore{100};
    static constexpr std::chrono::milliseconds kLookAfter{500};
    // The stretch of a sound that identifies its start.
    static constexpr std::chrono::milliseconds kHead{150};

    explicit OnsetFinder(const Recording& recording);

    // The best place for the start of `sound` from kLookBefore before `moment` to kLookAfter
    // after it.
    Onset find(const Sound& sound, Clock::time_point moment) const;
    // How strongly the part of `sound` from `offset` on (kHead long) plays `offset` after
    // `onset`: 1 alone, about 0.7 mixed with an equally loud other sound, near 0 when absent.
    double scoreAfter(const Sound& sound, std::chrono::milliseconds offset,
                      Clock::time_point onset) const;
    // The level of the recording between two moments in dB of full scale.
    double levelDb(Clock::time_point from, Clock::time_point to) const;

    // "12.3 ms (score 0.97)", for the test output.
    static std::string describe(const Onset& onset);

  private:
    const Recording& recording_;
};

}  // namespace e2e
