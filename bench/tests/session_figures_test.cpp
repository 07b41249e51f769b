// How a session's goals are judged: the output may grow its buffer after any hold-up, the
// benchmark's stops or the machine's own stalls, but must be back 10 s after the last of them.

#include <gtest/gtest.h>

#include "latency/SessionFigures.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

const Clock::time_point kStart{seconds(1000)};
constexpr auto kLength = seconds(120);

std::int64_t Ns(Clock::time_point moment) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

// A session with a press every quarter second and a stop at 40 s and at 80 s.
struct Story {
    const char* name;
    // The latency each press heard, by its time in seconds from the start.
    double (*latencyAt)(double seconds);
    // Underflows at these seconds; `stalled` says whether a probe saw the machine stand still.
    std::vector<double> underflowsAt;
    bool stalled;
    bool met;
    std::size_t back;
};

double Steady(double) { return 7.0; }
// Grown for 5 s after each stop, then back.
double BackSoon(double t) { return (t >= 40 && t < 45) || (t >= 80 && t < 85) ? 30.0 : 7.0; }
// Grown from the first stop on.
double NeverBack(double t) { return t >= 40 ? 30.0 : 7.0; }
// Grown for 5 s after the machine's underflow at 55 s as well.
double BackAfterMachine(double t) { return BackSoon(t) > 7.0 || (t >= 55 && t < 60) ? 30.0 : 7.0; }

const Story kStories[] = {
    {"steady", Steady, {}, false, true, 2},
    {"grown after each stop, back within 10 s", BackSoon, {}, false, true, 2},
    // The second stop finds it grown already, so only the first shows the fault.
    {"kept grown after a stop", NeverBack, {}, false, false, 1},
    // 55 s lies in the stretch after the first stop: the judgement waits for it to settle.
    {"grown after a machine stall, then back", BackAfterMachine, {55}, true, true, 2},
    // The same underflow without the machine standing still is the program's own.
    {"grown after its own underflow", BackAfterMachine, {55}, false, false, 1},
    // Held up every 15 s after the first stop: nothing is shown of the way back.
    {"never settles", Steady, {50, 65, 79, 95, 110}, true, false, 0},
};

void PrintTo(const Story& story, std::ostream* out) { *out << story.name; }

class SessionGoals : public testing::TestWithParam<Story> {};

TEST_P(SessionGoals, AreJudgedTenSecondsAfterTheLastHoldUp) {
    const Story& story = GetParam();
    std::vector<KeyOnset> onsets;
    for (double t = 0; t < 120; t += 0.25) {
        onsets.push_back({kStart + milliseconds(static_cast<int>(t * 1000)), story.latencyAt(t)});
    }
    const std::vector<ProgramStop> stops{{kStart + seconds(40), 150}, {kStart + seconds(80), 150}};
    std::vector<platform::OutputEvent> events;
    std::vector<testkit::Stall> stalls;
    for (const double t : story.underflowsAt) {
        const Clock::time_point at = kStart + milliseconds(static_cast<int>(t * 1000));
        events.push_back({Ns(at), platform::OutputEventKind::Underflow, 512, 20'000'000});
        if (story.stalled) stalls.push_back({at - milliseconds(5), 15.0, 0});
    }
    const SessionFigures figures =
        FigureSession(onsets, kStart, kLength, stops, {}, {}, events, stalls);
    std::size_t back = 0;
    for (const StopRecovery& recovery : figures.recoveries) back += recovery.back ? 1 : 0;
    EXPECT_EQ(figures.met, story.met) << story.name;
    EXPECT_EQ(back, story.back) << story.name;
}

INSTANTIATE_TEST_SUITE_P(Stories, SessionGoals, testing::ValuesIn(kStories));

TEST(SessionGoals, AnUnexplainedGapFailsASteadySession) {
    std::vector<KeyOnset> onsets;
    for (double t = 0; t < 120; t += 0.25) {
        onsets.push_back({kStart + milliseconds(static_cast<int>(t * 1000)), 7.0});
    }
    GapCauseCounts causes;
    causes.gaps = causes.unexplained = 1;
    EXPECT_FALSE(FigureSession(onsets, kStart, kLength, {}, {}, causes, {}, {}).met);
}

}  // namespace
