#pragma once
// Where each gap heard in the tone came from, as far as one run can tell: the underflow the
// program noted beside it and how long the stream had gone without a call from its server before
// it, how long before that the stream had last asked for a longer buffer, and the latest
// wake-up beside it of each processor's probe (that processor standing still). A gap with no
// underflow beside it was not the stream running dry.

#include <chrono>
#include <vector>

#include "testkit/MachineStalls.h"
#include "latency/ProgramStops.h"
#include "platform/output/StreamBackend.h"

struct HeardGap {
    std::chrono::steady_clock::time_point at;  // when its first silent frame played
    double ms = 0;
};

// What lay beside the gaps: counts of the gaps each cause was found beside.
struct GapCauseCounts {
    std::size_t gaps = 0;
    std::size_t underflows = 0;   // with an underflow noted beside it
    std::size_t stalls = 0;       // with a late wake-up of the probe beside it
    std::size_t afterGrowth = 0;  // within kAfterGrowth of the stream asking for more buffer
    std::size_t stopped = 0;      // while the benchmark held the program stopped
    std::size_t unexplained = 0;  // with no underflow, stall or stop beside it
};

// How near a cause must lie to the gap, from its start to its end, to count as beside it: the
// recording places the gap within a few milliseconds; the program hears of an underflow from
// the server, on a long gap near its end (80 to 90 ms after the start of a 96 ms gap on
// PulseAudio), and a probe wakes when its processor's stall ends. An underflow also covers the
// stretch before it in which the stream went without a call (its callPauseNs): the PipeWire
// stream notes a missed cycle only when it is called again.
constexpr std::chrono::milliseconds kBeside{30};
constexpr std::chrono::seconds kAfterGrowth{2};
// A wake-up of the probe this late beside a gap counts as the machine standing still.
constexpr double kStallMs = 2.0;

// Whether a probe found its processor standing still beside `underflow`, in the stretch the
// stream went without a call before it: the machine's hold-up, not the program's.
bool MachineStoodStill(const platform::OutputEvent& underflow, const std::vector<testkit::Stall>& stalls);

GapCauseCounts FindGapCauses(const std::vector<HeardGap>& gaps,
                             const std::vector<platform::OutputEvent>& events,
                             const std::vector<testkit::Stall>& stalls,
                             const std::vector<ProgramStop>& stops = {});

// A line for each gap (moments in seconds from `start`) and the counts.
void PrintGapCauses(const std::vector<HeardGap>& gaps,
                    const std::vector<platform::OutputEvent>& events,
                    const std::vector<testkit::Stall>& stalls, std::chrono::steady_clock::time_point start,
                    const std::vector<ProgramStop>& stops = {});
