#include "latency/SessionFigures.h"

#include <algorithm>
#include <cstdio>

#include "testkit/Stats.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr auto kMinute = std::chrono::seconds(60);
// A stop's effect is judged in the 10 s that begin 10 s after it, against the 10 s before it.
constexpr auto kRecoveryTime = std::chrono::seconds(10);
constexpr auto kWindow = std::chrono::seconds(10);
constexpr double kAllowedMs = 1.0;

// A stretch of time, and whether a moment lies in it.
struct Span {
    Clock::time_point from;
    Clock::time_point to;
    bool Holds(Clock::time_point moment) const { return moment >= from && moment < to; }
};

bool InRecovery(Clock::time_point moment, const std::vector<ProgramStop>& stops) {
    return std::any_of(stops.begin(), stops.end(), [&](const ProgramStop& stop) {
        return Span{stop.at, stop.at + kRecoveryTime}.Holds(moment);
    });
}

// The heard presses in `span`, less those in the recovery time of a stop where `stops` names
// them.
std::vector<double> HeardIn(const std::vector<KeyOnset>& onsets, Span span,
                            const std::vector<ProgramStop>& stops = {}) {
    std::vector<double> ms;
    for (const KeyOnset& onset : onsets) {
        if (onset.ms && span.Holds(onset.at) && !InRecovery(onset.at, stops)) {
            ms.push_back(*onset.ms);
        }
    }
    return ms;
}

Clock::time_point MomentOf(const platform::OutputEvent& event) {
    return Clock::time_point(std::chrono::nanoseconds(event.ns));
}

// The buffers the output asked for: the longest in `span` and the one in force at its end.
void BufferIn(const std::vector<platform::OutputEvent>& events, Span span, SessionMinute* minute) {
    for (const platform::OutputEvent& event : events) {
        if (event.kind != platform::OutputEventKind::BufferAsked) continue;
        if (MomentOf(event) >= span.to) break;
        minute->bufferEndFrames = event.frames;
        if (span.Holds(MomentOf(event))) {
            minute->bufferMaxFrames = std::max(minute->bufferMaxFrames, event.frames);
        }
    }
    minute->bufferMaxFrames = std::max(minute->bufferMaxFrames, minute->bufferEndFrames);
}

SessionMinute Minute(const std::vector<KeyOnset>& onsets, Span span,
                     const std::vector<HeardGap>& gaps,
                     const std::vector<platform::OutputEvent>& events) {
    SessionMinute minute;
    const testkit::Summary summary = testkit::Summarise(HeardIn(onsets, span));
    minute.presses = summary.count;
    minute.medianMs = summary.median;
    minute.p95Ms = summary.p95;
    BufferIn(events, span, &minute);
    minute.gaps = static_cast<std::size_t>(std::count_if(
        gaps.begin(), gaps.end(), [&](const HeardGap& gap) { return span.Holds(gap.at); }));
    return minute;
}

StopRecovery Recovery(const std::vector<KeyOnset>& onsets, const ProgramStop& stop) {
    StopRecovery recovery{stop};
    recovery.beforeMs = testkit::Median(HeardIn(onsets, {stop.at - kWindow, stop.at}));
    const Clock::time_point from = stop.at + kRecoveryTime;
    const std::vector<double> after = HeardIn(onsets, {from, from + kWindow});
    recovery.afterMs = testkit::Median(after);
    // A session that ends too soon after the stop shows nothing of the way back.
    recovery.back = !after.empty() && recovery.afterMs <= recovery.beforeMs + kAllowedMs;
    return recovery;
}

}  // namespace

SessionFigures FigureSession(const std::vector<KeyOnset>& onsets, Clock::time_point start,
                             Clock::duration length, const std::vector<ProgramStop>& stops,
                             const std::vector<HeardGap>& gaps, const GapCauseCounts& causes,
                             const std::vector<platform::OutputEvent>& events) {
    SessionFigures figures;
    const Clock::time_point end = start + length;
    for (Clock::time_point from = start; from < end; from += kMinute) {
        figures.minutes.push_back(Minute(onsets, {from, std::min(from + kMinute, end)}, gaps, events));
    }
    const Clock::time_point firstStop = stops.empty() ? end : stops.front().at;
    figures.startMs = testkit::Median(HeardIn(onsets, {start, std::min(start + kMinute, firstStop)}));
    figures.endMs = testkit::Median(HeardIn(onsets, {std::max(start, end - kMinute), end}, stops));
    bool allBack = true;
    for (const ProgramStop& stop : stops) {
        figures.recoveries.push_back(Recovery(onsets, stop));
        figures.worstAfterStopMs = std::max(figures.worstAfterStopMs, figures.recoveries.back().afterMs);
        allBack = allBack && figures.recoveries.back().back;
    }
    figures.causes = causes;
    figures.met = figures.endMs <= figures.startMs + kAllowedMs && allBack && causes.unexplained == 0;
    return figures;
}

void PrintSession(const SessionFigures& figures, Clock::time_point start,
                  const std::vector<HeardGap>& gaps) {
    std::printf("minute | presses  median    p95 | buffer frames: most  at end | gaps\n");
    for (std::size_t i = 0; i < figures.minutes.size(); ++i) {
        const SessionMinute& m = figures.minutes[i];
        std::printf("%6zu | %7zu %7.2f %6.2f |                %5u %7u | %4zu\n", i + 1, m.presses,
                    m.medianMs, m.p95Ms, m.bufferMaxFrames, m.bufferEndFrames, m.gaps);
    }
    for (const StopRecovery& r : figures.recoveries) {
        std::printf(
            "stopped at %7.1f s for %.0f ms: median %.2f ms in the 10 s before, %.2f ms 10 to 20 s "
            "after (%s)\n",
            Seconds(r.stop.at - start).count(), r.stop.ms, r.beforeMs, r.afterMs,
            r.back ? "back" : "NOT back");
    }
    const GapCauseCounts& c = figures.causes;
    std::printf(
        "session latency at start %.2f ms, at end %.2f ms, worst 10 s after a stop %.2f ms; "
        "%zu stops; %zu gaps (beside an underflow %zu, a machine stall %zu, a stop %zu, "
        "unexplained %zu): %s\n",
        figures.startMs, figures.endMs, figures.worstAfterStopMs, figures.recoveries.size(),
        gaps.size(), c.underflows, c.stalls, c.stopped, c.unexplained,
        figures.met ? "goals met" : "goals NOT met");
}
