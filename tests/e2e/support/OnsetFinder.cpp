/*
 * Turns questions about clock moments into searches over recorded frames and the answers back into
 * moments. Both public searches work out an expected moment and a window around it, then share one
 * routine that tries two neighbouring stretches of the sound and keeps the better match.
 */
#include "support/OnsetFinder.h"

#include <cstdio>

#include "support/SoundMatcher.h"

namespace e2e {

OnsetFinder::OnsetFinder(const Recording& recording) : recording_(recording) {}

Onset OnsetFinder::find(const Sound& sound, Clock::time_point moment) const {
    return search(sound, std::chrono::milliseconds(0), moment, moment - kLookBefore,
                  moment + kLookAfter);
}

Onset OnsetFinder::findPart(const Sound& sound, std::chrono::milliseconds offset,
                            Clock::time_point onset, std::chrono::milliseconds drift) const {
    // With an onset at 2.0 s, an offset of 1000 ms and a drift of 100 ms, the part is looked for
    // from 2.9 s to 3.1 s.
    const auto expected = onset + offset;
    return search(sound, offset, expected, expected - drift, expected + drift);
}

Onset OnsetFinder::search(const Sound& sound, std::chrono::milliseconds offset,
                          Clock::time_point expected, Clock::time_point from,
                          Clock::time_point to) const {
    const Onset first = searchStretch(sound.segment(offset, kStretch), expected, from, to);
    const Sound next = sound.segment(offset + kStretch, kStretch);
    // A short remainder would match noise anywhere.
    if (next.frames() < sound.framesIn(kStretch)) return first;
    // The expected moment and both limits move by one stretch, so the delay stays comparable with
    // the first one's.
    Onset second = searchStretch(next, expected + kStretch, from + kStretch, to + kStretch);
    if (second.score <= first.score) return first;
    // Only the time moves back to the start of the first stretch. The delay was measured against
    // the shifted moment and is already right.
    second.time -= kStretch;
    return second;
}

Onset OnsetFinder::searchStretch(const Sound& stretch, Clock::time_point expected,
                                 Clock::time_point from, Clock::time_point to) const {
    const SoundMatcher matcher(recording_.sound(), stretch);
    // The match is the best in the window even when the sound is absent, so callers must judge the
    // score before trusting the time.
    const Match match = matcher.best(recording_.frameAt(from), recording_.frameAt(to));
    const auto time = recording_.timeOf(match.frame);
    return Onset{time, Milliseconds(time - expected), match.score};
}

double OnsetFinder::levelDb(Clock::time_point from, Clock::time_point to) const {
    return e2e::levelDb(recording_.sound(), recording_.frameAt(from), recording_.frameAt(to));
}

std::string OnsetFinder::describe(const Onset& onset) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f ms (score %.2f)", onset.delay.count(), onset.score);
    return text;
}

}  // namespace e2e
