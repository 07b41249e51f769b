/*
 * Sets each gap heard in the sound against the underflows, late probe wake-ups, buffer growths and
 * deliberate stops recorded around the same time. All moments are compared on the steady clock,
 * and one overlap test decides what counts as beside a gap. Both the counts and the printed lines
 * gather their evidence through WhatLayBeside, so they agree on each gap. Being beside a gap is
 * closeness in time, not proof of the cause, and one gap may have several causes at once.
 */
#include "latency/GapCauses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// The event's nanoseconds are taken as counted from the steady clock's own epoch, which is what
// lets them be subtracted from a gap's start.
Clock::time_point MomentOf(const platform::OutputEvent& event) {
    return Clock::time_point(std::chrono::nanoseconds(event.ns));
}

// The stretch from `at` for `ms` and the gap, each widened by kBeside, overlap.
bool Overlaps(Clock::time_point at, double ms, const HeardGap& gap) {
    // The milliseconds are fractional, so they are cast down to the clock's whole ticks before
    // being added to a time point.
    const auto end = at + std::chrono::duration_cast<Clock::duration>(Ms(ms));
    const auto gapEnd = gap.at + std::chrono::duration_cast<Clock::duration>(Ms(gap.ms));
    // Touching ends count as overlapping. For a gap from 1000 to 1010 ms, the stretch must start
    // no later than kBeside after 1010 and end no earlier than kBeside before 1000.
    return at <= gapEnd + kBeside && end >= gap.at - kBeside;
}

// With no stops given this is false, so callers need no special case for a run that never held the
// program.
bool StoppedBeside(const std::vector<ProgramStop>& stops, const HeardGap& gap) {
    return std::any_of(stops.begin(), stops.end(),
                       [&](const ProgramStop& stop) { return Overlaps(stop.at, stop.ms, gap); });
}

// Within kBeside of the gap, from its first silent frame to its last.
bool Beside(Clock::time_point moment, const HeardGap& gap) {
    return Overlaps(moment, 0, gap);
}

// An underflow tells of the stream going without a call from its server for `callPauseNs`
// before it was noted: every gap in that stretch is its, however long before the note.
bool UnderflowBeside(const platform::OutputEvent& event, const HeardGap& gap) {
    // A note at 5000 ms with a pause of 40 ms covers 4960 to 5000 ms, so a gap at 4965 ms belongs
    // to it even where the note alone would lie too far off.
    const auto pause = std::chrono::nanoseconds(event.callPauseNs);
    return Overlaps(MomentOf(event) - pause, Ms(pause).count(), gap);
}

// The event of `kind` beside `gap` nearest to its start.
std::optional<platform::OutputEvent> NearestEvent(const std::vector<platform::OutputEvent>& events,
                                                  platform::OutputEventKind kind,
                                                  const HeardGap& gap) {
    std::optional<platform::OutputEvent> nearest;
    for (const platform::OutputEvent& event : events) {
        const bool beside = kind == platform::OutputEventKind::Underflow
                                ? UnderflowBeside(event, gap)
                                : Beside(MomentOf(event), gap);
        if (event.kind != kind || !beside) continue;
        // Nearness is measured from the moment the event was noted, before or after the gap's
        // start, even for an underflow whose whole pause was used to find it. Of two equally near,
        // the earlier in the list stays.
        if (!nearest || std::abs(Ms(MomentOf(event) - gap.at).count()) <
                            std::abs(Ms(MomentOf(*nearest) - gap.at).count())) {
            nearest = event;
        }
    }
    return nearest;
}

// The last buffer change before `moment`, not counting the stream's opening one.
std::optional<platform::OutputEvent> GrowthBefore(const std::vector<platform::OutputEvent>& events,
                                                  Clock::time_point moment) {
    // The early break relies on the buffer events being in order of time. Zero frames means that
    // no size has been seen yet, which keeps the opening request from passing as a growth.
    std::optional<platform::OutputEvent> last;
    std::uint32_t frames = 0;
    for (const platform::OutputEvent& event : events) {
        if (event.kind != platform::OutputEventKind::BufferAsked) continue;
        if (MomentOf(event) >= moment) break;
        // Only a rise over the size just before counts. For sizes 512, 1024, 768 the result is the
        // change to 1024; the fall to 768 is not returned, but it becomes the size the next change
        // is compared with.
        if (frames != 0 && event.frames > frames) last = event;
        frames = event.frames;
    }
    return last;
}

// The latest wake-up beside `gap` of the probe on `cpu`, or of any probe when `cpu` is
// negative.
std::optional<testkit::Stall> WorstStall(const std::vector<testkit::Stall>& stalls, const HeardGap& gap,
                                int cpu = -1) {
    std::optional<testkit::Stall> worst;
    for (const testkit::Stall& stall : stalls) {
        if ((cpu < 0 || stall.cpu == cpu) && Beside(stall.woke, gap) &&
            (!worst || stall.lateMs > worst->lateMs)) {
            worst = stall;
        }
    }
    // Empty when no listed wake-up lies beside the gap; a lateness below kStallMs is still
    // returned, and callers apply that limit themselves.
    return worst;
}

// What lay beside one gap.
struct GapBeside {
    std::optional<platform::OutputEvent> underflow;  // the nearest to its start
    std::optional<platform::OutputEvent> growth;     // the last buffer growth before it
    std::optional<testkit::Stall> worstStall;                 // the latest wake-up of any probe
};

GapBeside WhatLayBeside(const HeardGap& gap, const std::vector<platform::OutputEvent>& events,
                        const std::vector<testkit::Stall>& stalls) {
    return {NearestEvent(events, platform::OutputEventKind::Underflow, gap),
            GrowthBefore(events, gap.at), WorstStall(stalls, gap)};
}

// Each processor's latest wake-up beside the gap.
void PrintStalls(const std::vector<testkit::Stall>& stalls, const GapBeside& beside, const HeardGap& gap) {
    // The processor count comes from the highest number found in the whole list of stalls, so a
    // processor numbered above that gets no mention.
    int cpus = 0;
    for (const testkit::Stall& stall : stalls) cpus = std::max(cpus, stall.cpu + 1);
    if (!beside.worstStall) {
        std::printf(" every probe woke on time\n");
        return;
    }
    for (int cpu = 0; cpu < cpus; ++cpu) {
        if (const auto stall = WorstStall(stalls, gap, cpu)) {
            // The signed figure is the wake-up's distance from the gap's start: -3.0 means that
            // the probe woke 3 ms before the silence began.
            std::printf(" CPU %d's probe %.1f ms late %+.1f ms;", cpu, stall->lateMs,
                        Ms(stall->woke - gap.at).count());
        } else {
            std::printf(" CPU %d's probe on time;", cpu);
        }
    }
    std::printf("\n");
}

double Seconds(Clock::time_point moment, Clock::time_point start) {
    return std::chrono::duration<double>(moment - start).count();
}

}  // namespace

bool MachineStoodStill(const platform::OutputEvent& underflow, const std::vector<testkit::Stall>& stalls) {
    const auto pause = std::chrono::nanoseconds(underflow.callPauseNs);
    // The time without a call is treated as if it were a gap, so that the same search for late
    // wake-ups serves both. A note at 2000 ms after a 30 ms pause gives a stretch from 1970 to
    // 2000 ms.
    const HeardGap dry{MomentOf(underflow) - pause, Ms(pause).count()};
    const std::optional<testkit::Stall> worst = WorstStall(stalls, dry);
    // Testing the latest wake-up is enough: if it falls short of kStallMs, so do the others beside
    // the stretch.
    return worst && worst->lateMs >= kStallMs;
}

GapCauseCounts FindGapCauses(const std::vector<HeardGap>& gaps,
                             const std::vector<platform::OutputEvent>& events,
                             const std::vector<testkit::Stall>& stalls,
                             const std::vector<ProgramStop>& stops) {
    GapCauseCounts counts;
    for (const HeardGap& gap : gaps) {
        const GapBeside beside = WhatLayBeside(gap, events, stalls);
        const bool underflow = beside.underflow.has_value();
        const bool stall = beside.worstStall && beside.worstStall->lateMs >= kStallMs;
        const bool stopped = StoppedBeside(stops, gap);
        ++counts.gaps;
        // Each flag adds 0 or 1 independently, so a gap beside both an underflow and a stall is
        // counted under both, and the causes can add up to more than the gaps.
        counts.underflows += underflow;
        counts.stalls += stall;
        counts.stopped += stopped;
        // GrowthBefore returns only changes earlier than the gap, so this difference is positive
        // and needs just the upper limit.
        counts.afterGrowth += beside.growth && gap.at - MomentOf(*beside.growth) <= kAfterGrowth;
        // A recent buffer growth does not count as an explanation: a gap with nothing else beside
        // it is still unexplained.
        counts.unexplained += !underflow && !stall && !stopped;
    }
    return counts;
}

void PrintGapCauses(const std::vector<HeardGap>& gaps,
                    const std::vector<platform::OutputEvent>& events,
                    const std::vector<testkit::Stall>& stalls, Clock::time_point start,
                    const std::vector<ProgramStop>& stops) {
    for (const HeardGap& gap : gaps) {
        const GapBeside beside = WhatLayBeside(gap, events, stalls);
        std::printf("  gap at %8.3f s, %6.2f ms:", Seconds(gap.at, start), gap.ms);
        if (StoppedBeside(stops, gap)) std::printf(" the benchmark held the program stopped;");
        if (const auto& underflow = beside.underflow) {
            // A plus sign means that the underflow was noted after the gap began, as +12.0 for one
            // noted 12 ms into it.
            std::printf(" underflow %+6.1f ms (buffer %u frames, no call for %.1f ms);",
                        Ms(MomentOf(*underflow) - gap.at).count(), underflow->frames,
                        static_cast<double>(underflow->callPauseNs) / 1e6);
        } else {
            std::printf(" no underflow beside it;");
        }
        if (const auto& growth = beside.growth) {
            std::printf(" buffer grown to %u frames %.2f s before;", growth->frames,
                        Seconds(gap.at, MomentOf(*growth)));
        }
        PrintStalls(stalls, beside, gap);
    }
    // The totals are worked out afresh from the same lists, and the line is printed even when
    // there are no gaps.
    const GapCauseCounts counts = FindGapCauses(gaps, events, stalls, stops);
    // The part about stops appears only when stops were passed in. Its temporary string lives
    // until the call returns, so the pointer handed to printf stays valid.
    std::printf(
        "gap causes: %zu gaps; beside an underflow %zu, beside a machine stall (a probe %.0f ms "
        "late or more) %zu, within %lld s after the buffer grew %zu,%s beside neither %zu\n",
        counts.gaps, counts.underflows, kStallMs, counts.stalls,
        static_cast<long long>(kAfterGrowth.count()), counts.afterGrowth,
        stops.empty() ? "" : (" while stopped by the benchmark " + std::to_string(counts.stopped) + ",").c_str(),
        counts.unexplained);
}
