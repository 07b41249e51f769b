#pragma once
// When each note handed over from the graph is to start. Notes reach the playing thread a moment
// after the graph placed them, several at once at times (the notes of one cycle, or of a few
// cycles while the thread was busy). The notes read together start as far apart as the graph
// placed them, the first of them when it is read, as a key would, or at its own moment if that
// is later (a note placed late in the cycle it was read in). The lag so found holds for the
// whole read; a cycle whose notes came in two reads keeps the lag of the first.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/midi/MidiHitQueue.h"

namespace platform {

class MidiHitTimeline {
  public:
    // The start moments of `hits` (in the order the graph placed them), read together at
    // `nowNs`; all on the steady clock.
    std::vector<std::int64_t> TriggersOf(const std::vector<MidiHit>& hits, std::int64_t nowNs);

  private:
    std::optional<std::uint64_t> lastCycle_;  // of the last hit placed
    std::int64_t lastLagNs_ = 0;
};

}  // namespace platform
