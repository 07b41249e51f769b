/*
 * Works out how the latency of key presses held over a session: minute by minute, at its start and
 * end, and around each stop of the program. FigureSession gathers the hold-ups before anything is
 * judged, because the settled figures and the verdict on each stop leave out the time just after
 * them. Stops and events have to come in time order. PrintSession lays out the finished figures
 * and judges nothing itself.
 */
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
// How much slower a settled median may be than the one it is held against, both after a stop and
// at the end of the session.
constexpr double kAllowedMs = 1.0;

// A stretch of time, and whether a moment lies in it.
struct Span {
    Clock::time_point from;
    Clock::time_point to;
    // The end is left out, so a press at exactly 60 s belongs to the second minute and is not
    // counted twice.
    bool Holds(Clock::time_point moment) const { return moment >= from && moment < to; }
};

// A press lies in the recovery time of a hold-up when it came within 10 s after it.
bool InRecovery(Clock::time_point moment, const std::vector<Clock::time_point>& holdUps) {
    return std::any_of(holdUps.begin(), holdUps.end(), [&](Clock::time_point holdUp) {
        return Span{holdUp, holdUp + kRecoveryTime}.Holds(moment);
    });
}

// The heard presses in `span`, less those in the recovery time of one of `holdUps`.
std::vector<double> HeardIn(const std::vector<KeyOnset>& onsets, Span span,
                            const std::vector<Clock::time_point>& holdUps = {}) {
    std::vector<double> ms;
    for (const KeyOnset& onset : onsets) {
        // A press with no time was not heard. It is left out, not taken as 0 ms, which would pull
        // the median down.
        if (onset.ms && span.Holds(onset.at) && !InRecovery(onset.at, holdUps)) {
            ms.push_back(*onset.ms);
        }
    }
    return ms;
}

Clock::time_point MomentOf(const platform::OutputEvent& event) {
    return Clock::time_point(std::chrono::nanoseconds(event.ns));
}

std::vector<Clock::time_point> StopMoments(const std::vector<ProgramStop>& stops) {
    std::vector<Clock::time_point> moments;
    for (const ProgramStop& stop : stops) moments.push_back(stop.at);
    return moments;
}

// The moments the program was held up from outside, in order: the end of each stop, and each
// underflow beside which the machine stood still.
std::vector<Clock::time_point> HoldUps(const std::vector<ProgramStop>& stops,
                                       const std::vector<platform::OutputEvent>& events,
                                       const std::vector<testkit::Stall>& stalls) {
    std::vector<Clock::time_point> moments;
    for (const ProgramStop& stop : stops) {
        // The length is a fraction of milliseconds and steady_clock counts whole ticks, so the sum
        // needs the cast.
        moments.push_back(stop.at + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double, std::milli>(stop.ms)));
    }
    for (const platform::OutputEvent& event : events) {
        // An underflow with no stall beside it is no hold-up, so the program gets no recovery time
        // for running dry by itself.
        if (event.kind == platform::OutputEventKind::Underflow && MachineStoodStill(event, stalls)) {
            moments.push_back(MomentOf(event));
        }
    }
    // Stops and underflows were added one after the other; SettledFrom walks the list forward and
    // breaks off early, so it needs them in one order.
    std::sort(moments.begin(), moments.end());
    return moments;
}

// The last hold-up of the stretch that follows `from`: the first one after which none comes
// within the recovery time and the window that follows it.
Clock::time_point SettledFrom(Clock::time_point from, const std::vector<Clock::time_point>& holdUps) {
    // From a stop at 100 s with hold-ups at 100.5, 112 and 140 s: 100.5 lies within 20 s of 100
    // and 112 within 20 s of 100.5, so each moves `from` on. 140 is past 132, so the answer is 112
    // and the window judged is 122 to 132 s.
    for (const Clock::time_point holdUp : holdUps) {
        if (holdUp < from) continue;
        if (holdUp >= from + kRecoveryTime + kWindow) break;
        from = holdUp;
    }
    return from;
}

// The buffers the output asked for: the longest in `span` and the one in force at its end.
void BufferIn(const std::vector<platform::OutputEvent>& events, Span span, SessionMinute* minute) {
    for (const platform::OutputEvent& event : events) {
        if (event.kind != platform::OutputEventKind::BufferAsked) continue;
        // The events are in time order, so nothing after this one can matter to the span.
        if (MomentOf(event) >= span.to) break;
        // Set for requests before the span as well: a buffer asked for in the first minute is
        // still in force in the second if nothing was asked since.
        minute->bufferEndFrames = event.frames;
        if (span.Holds(MomentOf(event))) {
            minute->bufferMaxFrames = std::max(minute->bufferMaxFrames, event.frames);
        }
    }
    // With no request inside the span the maximum is still at its starting value, so the buffer
    // carried over from earlier stands in for it.
    minute->bufferMaxFrames = std::max(minute->bufferMaxFrames, minute->bufferEndFrames);
}

SessionMinute Minute(const std::vector<KeyOnset>& onsets, Span span,
                     const std::vector<HeardGap>& gaps,
                     const std::vector<platform::OutputEvent>& events) {
    SessionMinute minute;
    // No hold-ups are passed, so the table by minutes shows the slow presses after a stop too.
    const testkit::Summary summary = testkit::Summarise(HeardIn(onsets, span));
    minute.presses = summary.count;
    minute.medianMs = summary.median;
    minute.p95Ms = summary.p95;
    BufferIn(events, span, &minute);
    minute.gaps = static_cast<std::size_t>(std::count_if(
        gaps.begin(), gaps.end(), [&](const HeardGap& gap) { return span.Holds(gap.at); }));
    return minute;
}

StopRecovery Recovery(const std::vector<KeyOnset>& onsets, const ProgramStop& stop,
                      const std::vector<Clock::time_point>& holdUps, Clock::time_point limit) {
    StopRecovery recovery{stop};
    recovery.beforeMs = testkit::Median(HeardIn(onsets, {stop.at - kWindow, stop.at}));
    const Clock::time_point from = stop.at + kRecoveryTime;
    // This window stays 10 to 20 s after the stop began, whatever happens in it; the settled one
    // below moves on with later hold-ups.
    recovery.afterMs = testkit::Median(HeardIn(onsets, {from, from + kWindow}));
    // The stop's own end is among the hold-ups: a 500 ms stop at 100 s settles from 100.5 s at the
    // earliest and is then judged from 110.5 to 120.5 s.
    recovery.settledFrom = SettledFrom(stop.at, holdUps);
    const Span settled{recovery.settledFrom + kRecoveryTime,
                       recovery.settledFrom + kRecoveryTime + kWindow};
    const std::vector<double> after = HeardIn(onsets, settled);
    recovery.settledMs = testkit::Median(after);
    // A stretch cut short by the next stop or the end shows nothing of the way back.
    recovery.judged = settled.to <= limit && !after.empty();
    // With 12.0 ms before the stop, 12.8 ms after it is back and 13.2 ms is not. A stop that could
    // not be judged has `back` false too, and so counts against the session's goals.
    recovery.back = recovery.judged && recovery.settledMs <= recovery.beforeMs + kAllowedMs;
    return recovery;
}

std::size_t BackCount(const SessionFigures& figures) {
    return static_cast<std::size_t>(std::count_if(figures.recoveries.begin(), figures.recoveries.end(),
                                                  [](const StopRecovery& r) { return r.back; }));
}

}  // namespace

SessionFigures FigureSession(const std::vector<KeyOnset>& onsets, Clock::time_point start,
                             Clock::duration length, const std::vector<ProgramStop>& stops,
                             const std::vector<HeardGap>& gaps, const GapCauseCounts& causes,
                             const std::vector<platform::OutputEvent>& events,
                             const std::vector<testkit::Stall>& stalls) {
    SessionFigures figures;
    const Clock::time_point end = start + length;
    // The last minute may be short: a session of 150 s gives two full minutes and one of 30 s.
    for (Clock::time_point from = start; from < end; from += kMinute) {
        figures.minutes.push_back(Minute(onsets, {from, std::min(from + kMinute, end)}, gaps, events));
    }
    const std::vector<Clock::time_point> holdUps = HoldUps(stops, events, stalls);
    // HoldUps adds one moment for each stop, so what remains are the underflows put down to the
    // machine, and the subtraction cannot go below zero.
    figures.machineHoldUps = holdUps.size() - stops.size();
    const Clock::time_point firstStop = stops.empty() ? end : stops.front().at;
    // Cut at the first stop, so that the start figure is from before any stop: with one at 40 s it
    // covers 0 to 40 s.
    const Span first{start, std::min(start + kMinute, firstStop)};
    // A session shorter than a minute has its last stretch begin at `start`, not before it.
    const Span last{std::max(start, end - kMinute), end};
    figures.startMs = testkit::Median(HeardIn(onsets, first));
    // Leaves out just the 10 s from the beginning of each stop. The settled figures below count
    // from the end of a stop and also leave out the time after the machine's own hold-ups.
    figures.endMs = testkit::Median(HeardIn(onsets, last, StopMoments(stops)));
    const std::vector<double> settledStart = HeardIn(onsets, first, holdUps);
    const std::vector<double> settledEnd = HeardIn(onsets, last, holdUps);
    figures.settledStartMs = testkit::Median(settledStart);
    figures.settledEndMs = testkit::Median(settledEnd);
    bool allBack = true;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // A stop's recovery may be watched until the next stop or, for the last one, the end of
        // the session.
        const Clock::time_point limit = i + 1 < stops.size() ? stops[i + 1].at : end;
        figures.recoveries.push_back(Recovery(onsets, stops[i], holdUps, limit));
        figures.worstAfterStopMs = std::max(figures.worstAfterStopMs, figures.recoveries.back().afterMs);
        allBack = allBack && figures.recoveries.back().back;
    }
    figures.causes = causes;
    // With no heard press in either settled stretch there is nothing to compare, and the goals
    // count as not met. Without stops allBack stays true. Gaps with a known cause do not count
    // against the session; a single unexplained one does.
    figures.met = !settledStart.empty() && !settledEnd.empty() &&
                  figures.settledEndMs <= figures.settledStartMs + kAllowedMs && allBack &&
                  causes.unexplained == 0;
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
            "after; last hold-up at %.1f s, %.2f ms 10 to 20 s after it (%s)\n",
            Seconds(r.stop.at - start).count(), r.stop.ms, r.beforeMs, r.afterMs,
            Seconds(r.settledFrom - start).count(), r.settledMs,
            !r.judged ? "not judged: held up again before the next stop or the end"
                      : (r.back ? "back" : "NOT back"));
    }
    const GapCauseCounts& c = figures.causes;
    // There is one recovery for each stop, so recoveries.size() serves both as the total behind
    // "of" and as the number of stops.
    std::printf(
        "session latency at start %.2f ms, at end %.2f ms, worst 10 s after a stop %.2f ms; "
        "settled (10 s after any hold-up) at start %.2f ms, at end %.2f ms, %zu of %zu stops "
        "back, %zu machine hold-ups; "
        "%zu stops; %zu gaps (beside an underflow %zu, a machine stall %zu, a stop %zu, "
        "unexplained %zu): %s\n",
        figures.startMs, figures.endMs, figures.worstAfterStopMs, figures.settledStartMs,
        figures.settledEndMs, BackCount(figures), figures.recoveries.size(),
        figures.machineHoldUps, figures.recoveries.size(),
        gaps.size(), c.underflows, c.stalls, c.stopped, c.unexplained,
        figures.met ? "goals met" : "goals NOT met");
}
