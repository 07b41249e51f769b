/*
 * Shifts the hits of one read by a common lag, which keeps their spacing.
 */
#include "platform/midi/MidiHitTimeline.h"

#include <algorithm>

namespace platform {

std::vector<std::int64_t> MidiHitTimeline::TriggersOf(const std::vector<MidiHit>& hits,
                                                      std::int64_t nowNs) {
    std::vector<std::int64_t> triggers;
    if (hits.empty()) return triggers;
    const bool cycleGoesOn = lastCycle_ && *lastCycle_ == hits.front().cycle;
    // A hit placed at 1000 and read at 1400 gives a lag of 400, so one placed at 1100 starts at
    // 1500.
    const std::int64_t lag =
        cycleGoesOn ? lastLagNs_ : std::max<std::int64_t>(0, nowNs - hits.front().timeNs);
    triggers.reserve(hits.size());
    for (const MidiHit& hit : hits) triggers.push_back(hit.timeNs + lag);
    lastCycle_ = hits.back().cycle;
    lastLagNs_ = lag;
    return triggers;
}

}  // namespace platform
