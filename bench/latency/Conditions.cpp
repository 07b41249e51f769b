/*
 * Judges the latency figures of each condition against fixed limits and prints them as a table
 * followed by one verdict line per condition. MissedGoals does the comparing, and its empty text
 * is the sign of success that PrintConditions turns into its return value. A result without
 * figures gets a short row and counts as a failure. Only the median's limit depends on whether the
 * machine is loaded.
 */
#include "latency/Conditions.h"

#include <cmath>
#include <cstdio>

namespace {

// The goals of a drummer's machine: the loaded machine may add 2 ms to the median, nothing
// else.
constexpr double kIdleMedianGoalMs = 8.0;
constexpr double kLoadedMedianGoalMs = 10.0;
constexpr double kSpreadGoalMs = 1.5;
constexpr double kRatioGoal = 0.8;
constexpr double kFirstPressGoal = 1.5;   // times the steady median
constexpr double kRecordingGoalMs = 0.5;  // a take recording may move the median this far

// The separator goes in only when something is already there, so the text stays empty until the
// first miss.
void Miss(std::string* missed, const std::string& what) {
    if (!missed->empty()) *missed += ", ";
    *missed += what;
}

std::string Ms(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

void PrintRow(const ConditionResult& result) {
    if (!result.figures) {
        std::printf("%-13s | run failed\n", result.condition.name);
        return;
    }
    const LatencyFigures& f = *result.figures;
    // A negative time marks a first press that was not heard; the column is text so that it can
    // hold either the word or the number.
    const std::string first = f.firstPressMs < 0 ? "missed" : Ms(f.firstPressMs);
    std::printf(
        "%-13s | %6.2f %6.2f %6.2f %6.2f %+5.2f | %6.2f %5.2f | %6s | %4zu %5zu %10llu | %6u | "
        "%5llu "
        "%6.1f %5.1f | %s\n",
        result.condition.name, f.keyMedianMs, f.keyP5Ms, f.keyP95Ms, f.SpreadMs(),
        f.RecordingDifferenceMs(), f.sdlMixerMedianMs, f.Ratio(), first.c_str(), f.gaps,
        f.gapsBesideStalls, static_cast<unsigned long long>(f.underflows), f.bufferFrames,
        static_cast<unsigned long long>(f.lateWakeups), f.longestStallMs, f.stealPercent,
        f.priority.c_str());
}

}  // namespace

std::string MissedGoals(const Condition& condition, const LatencyFigures& f) {
    std::string missed;
    const double medianGoal = condition.loaded ? kLoadedMedianGoalMs : kIdleMedianGoalMs;
    if (f.keyMedianMs > medianGoal) Miss(&missed, "median > " + Ms(medianGoal) + " ms");
    if (f.SpreadMs() > kSpreadGoalMs) Miss(&missed, "spread > " + Ms(kSpreadGoalMs) + " ms");
    if (f.Ratio() > kRatioGoal) Miss(&missed, "ratio > " + Ms(kRatioGoal));
    // The limit follows the measured median: with a median of 6 ms the first press may take 9 ms.
    // A missed press is negative and would pass the comparison, so it is tested by itself.
    if (f.firstPressMs < 0 || f.firstPressMs > kFirstPressGoal * f.keyMedianMs) {
        Miss(&missed, "first press > " + Ms(kFirstPressGoal) + " x median");
    }
    // One gap is enough to fail, even one that lay beside a machine stall.
    if (f.gaps > 0) Miss(&missed, "gaps");
    // The absolute value makes a take that lowers the median by too much a miss as well.
    if (std::abs(f.RecordingDifferenceMs()) > kRecordingGoalMs) {
        Miss(&missed, "a take moves the median > " + Ms(kRecordingGoalMs) + " ms");
    }
    return missed;
}

bool PrintConditions(const std::vector<ConditionResult>& results) {
    // Each group title is as wide as the columns under it: 33 is four columns of 6, one of 5 and
    // the four spaces between. PrintRow's widths have to change along with these.
    std::printf("\n%-13s | %-33s | %-12s | %-6s | %-15s | %-6s | %-18s | %s\n", "",
                "key press to sink (ms)", "SDL_mixer", "first", "", "buffer", "machine stalls",
                "render thread");
    std::printf(
        "%-13s | %6s %6s %6s %6s %5s | %6s %5s | %6s | %4s %5s %10s | %6s | %5s %6s %5s | %s\n",
        "condition", "median", "p5", "p95", "spread", "take", "median", "ratio", "press", "gaps",
        "stall", "underflows", "frames", ">4 ms", "worst", "steal", "priority");
    for (const ConditionResult& result : results) PrintRow(result);
    bool allMet = true;
    for (const ConditionResult& result : results) {
        const std::string missed =
            result.figures ? MissedGoals(result.condition, *result.figures) : "the run failed";
        allMet = allMet && missed.empty();
        std::printf("%s: %s%s\n", result.condition.name,
                    missed.empty() ? "goals met" : "goals NOT met: ", missed.c_str());
    }
    return allMet;
}
