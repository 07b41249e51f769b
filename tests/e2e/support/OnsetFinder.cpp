#include "support/OnsetFinder.h"

#include <cstdio>

#include "support/SoundMatcher.h"

namespace e2e {
namespace {

// The onset is found to a frame; resampling on the way may still shift the rest slightly.
constexpr std::size_t kSlackFrames = 3;

}  // namespace

OnsetFinder::OnsetFinder(const Recording& recording) : recording_(recording) {}

Onset OnsetFinder::find(const Sound& sound, Clock::time_point moment) const {
    const Sound head = sound.segment(std::chrono::milliseconds(0), kHead);
    const SoundMatcher matcher(recording_.sound(), head);
    const Match match = matcher.best(recording_.frameAt(moment - kLookBefore),
                                     recording_.frameAt(moment + kLookAfter));
    const auto time = recording_.timeOf(match.frame);
    return Onset{time, Milliseconds(time - moment), match.score};
}

double OnsetFinder::scoreAfter(const Sound& sound, std::chrono::milliseconds offset,
                               Clock::time_point onset) const {
    const Sound part = sound.segment(offset, kHead);
    const SoundMatcher matcher(recording_.sound(), part);
    const std::size_t expected = recording_.frameAt(onset + offset);
    const std::size_t from = expected > kSlackFrames ? expected - kSlackFrames : 0;
    return matcher.best(from, expected + kSlackFrames + 1).score;
}

double OnsetFinder::levelDb(Clock::time_point from, Clock::time_point to) const {
    return e2e::levelDb(recording_.sound(), recording_.frameAt(from), recording_.frameAt(to));
}

std::string OnsetFinder::describe(const Onset& onset) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (score %.2f)", onset.delay.count(), onset.score);
    return text;
}

}  // namespace e2e
