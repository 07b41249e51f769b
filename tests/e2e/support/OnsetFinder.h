#pragma once

#include <chrono>
#include <string>

#include "support/Recording.h"
#include "support/Sound.h"

namespace e2e {

// Where a known stretch of sound was found in a recording, relative to where it was expected.
struct Onset {
    Clock::time_point time;
    Milliseconds delay;  // after the expected moment; negative when earlier
    double score;        // normalised cross-correlation there: 1 alone, about 0.7 mixed with
                         // an equally loud other sound, near 0 when absent
};

// Answers where and how strongly known sounds play in a recording, in terms of the monotonic
// clock, such as "did this sound start right after that key press" or "does it go on unbroken".
class OnsetFinder {
  public:
    // How far around a moment a sound's start is looked for.
    static constexpr std::chrono::milliseconds kLookBefore{100};
    static constexpr std::chrono::milliseconds kLookAfter{500};
    // How far around its place in unbroken playback a later part is looked for, unless told.
    static constexpr std::chrono::milliseconds kDrift{100};
    // A sound is recognised by two stretches of this length in a row: one gap in the output
    // (an underrun) spoils at most one of them, and the better one counts.
    static constexpr std::chrono::milliseconds kStretch{150};

    explicit OnsetFinder(const Recording& recording);

    // The start of `sound`, looked for from kLookBefore before `moment` to kLookAfter after.
    Onset find(const Sound& sound, Clock::time_point moment) const;
    // The part of `sound` from `offset` on, for a sound that started at `onset`, looked for
    // within `drift` of where unbroken playback puts it: its delay is how far it lies from
    // there (a gap in the output makes it late).
    Onset findPart(const Sound& sound, std::chrono::milliseconds offset, Clock::time_point onset,
                   std::chrono::milliseconds drift = kDrift) const;
    // The level of the recording between two moments in dB of full scale.
    double levelDb(Clock::time_point from, Clock::time_point to) const;

    // "12.3 ms (score 0.97)", for the test output.
    static std::string describe(const Onset& onset);

  private:
    // The part of `sound` from `offset` on, looked for from `from` to `to`.
    Onset search(const Sound& sound, std::chrono::milliseconds offset, Clock::time_point expected,
                 Clock::time_point from, Clock::time_point to) const;
    Onset searchStretch(const Sound& stretch, Clock::time_point expected, Clock::time_point from,
                        Clock::time_point to) const;

    const Recording& recording_;
};

}  // namespace e2e
