#pragma once
// What a whole session of key presses says of the latency: a line a minute (the presses'
// median, the buffer the output asked for, the gaps heard), the latency at the start and at the
// end, and for each time the benchmark stopped the program, the latency in the 10 s before it
// and in the 10 s that begin 10 s after it.
//
// The goals are judged on settled latency: the output may rightly grow its buffer after any
// hold-up, the benchmark's stops and the machine's own stalls alike (an underflow beside which a
// probe found its processor standing still); what it must not do is keep it grown once they
// end. So a press counts as settled when no hold-up came in the 10 s before it, and a stop is
// judged in the 10 s that begin 10 s after the last hold-up of the stretch that followed it. The
// goals: the settled end no more than 1 ms above the settled start, every stop judged and back
// within 1 ms of its value before, and every gap explained (an underflow, a machine stall or the
// stop itself beside it). A stop after which the machine never stood still for 20 s before the
// next stop or the end is not judged, and the goals are then not met: nothing was shown.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "latency/GapCauses.h"
#include "testkit/MachineStalls.h"
#include "latency/ProgramStops.h"
#include "platform/output/StreamBackend.h"

// A key press and how long after it its sound reached the sink; none when it was not heard.
struct KeyOnset {
    std::chrono::steady_clock::time_point at;
    std::optional<double> ms;
};

struct SessionMinute {
    std::size_t presses = 0;
    double medianMs = 0;
    double p95Ms = 0;
    std::uint32_t bufferMaxFrames = 0;  // the longest buffer the output asked for in the minute
    std::uint32_t bufferEndFrames = 0;  // the one it played through at the minute's end
    std::size_t gaps = 0;
};

struct StopRecovery {
    ProgramStop stop;
    double beforeMs = 0;  // the presses' median in the 10 s before the stop
    double afterMs = 0;   // in the 10 s from 10 s after it
    // The last hold-up of the stretch that followed the stop, and the median in the 10 s from
    // 10 s after it; not judged when that window does not end before the next stop or the end.
    std::chrono::steady_clock::time_point settledFrom;
    double settledMs = 0;
    bool judged = false;
    bool back = false;  // judged, and settled within 1 ms of before
};

struct SessionFigures {
    std::vector<SessionMinute> minutes;
    std::vector<StopRecovery> recoveries;
    double startMs = 0;  // the median of the first minute, up to the first stop
    double endMs = 0;    // of the last minute, less the 10 s after a stop
    double worstAfterStopMs = 0;
    // The same of the settled presses only.
    double settledStartMs = 0;
    double settledEndMs = 0;
    std::size_t machineHoldUps = 0;  // underflows beside a machine stall
    GapCauseCounts causes;
    bool met = false;
};

// A session that began at `start` and lasted `length`.
SessionFigures FigureSession(const std::vector<KeyOnset>& onsets,
                             std::chrono::steady_clock::time_point start,
                             std::chrono::steady_clock::duration length,
                             const std::vector<ProgramStop>& stops,
                             const std::vector<HeardGap>& gaps, const GapCauseCounts& causes,
                             const std::vector<platform::OutputEvent>& events,
                             const std::vector<testkit::Stall>& stalls);

// The minutes' table, the stops and the one-line summary, last.
void PrintSession(const SessionFigures& figures, std::chrono::steady_clock::time_point start,
                  const std::vector<HeardGap>& gaps);
