#include "latency/GapCauses.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

Clock::time_point MomentOf(const platform::OutputEvent& event) {
    return Clock::time_point(std::chrono::nanoseconds(event.ns));
}

bool Beside(Clock::time_point a, Clock::time_point b) {
    return std::abs(Ms(a - b).count()) <= Ms(kBeside).count();
}

// The event of `kind` nearest to `moment` within kBeside.
std::optional<platform::OutputEvent> NearestEvent(const std::vector<platform::OutputEvent>& events,
                                                  platform::OutputEventKind kind,
                                                  Clock::time_point moment) {
    std::optional<platform::OutputEvent> nearest;
    for (const platform::OutputEvent& event : events) {
        if (event.kind != kind || !Beside(MomentOf(event), moment)) continue;
        if (!nearest || std::abs(Ms(MomentOf(event) - moment).count()) <
                            std::abs(Ms(MomentOf(*nearest) - moment).count())) {
            nearest = event;
        }
    }
    return nearest;
}

// The last buffer change before `moment`, not counting the stream's opening one.
std::optional<platform::OutputEvent> GrowthBefore(const std::vector<platform::OutputEvent>& events,
                                                  Clock::time_point moment) {
    std::optional<platform::OutputEvent> last;
    std::uint32_t frames = 0;
    for (const platform::OutputEvent& event : events) {
        if (event.kind != platform::OutputEventKind::BufferAsked) continue;
        if (MomentOf(event) >= moment) break;
        if (frames != 0 && event.frames > frames) last = event;
        frames = event.frames;
    }
    return last;
}

// The latest wake-up of the probe within kBeside of `moment`.
std::optional<Stall> WorstStall(const std::vector<Stall>& stalls, Clock::time_point moment) {
    std::optional<Stall> worst;
    for (const Stall& stall : stalls) {
        if (Beside(stall.woke, moment) && (!worst || stall.lateMs > worst->lateMs)) worst = stall;
    }
    return worst;
}

double Seconds(Clock::time_point moment, Clock::time_point start) {
    return std::chrono::duration<double>(moment - start).count();
}

}  // namespace

GapCauseCounts FindGapCauses(const std::vector<HeardGap>& gaps,
                             const std::vector<platform::OutputEvent>& events,
                             const std::vector<Stall>& stalls) {
    GapCauseCounts counts;
    for (const HeardGap& gap : gaps) {
        ++counts.gaps;
        const bool underflow =
            NearestEvent(events, platform::OutputEventKind::Underflow, gap.at).has_value();
        const auto worst = WorstStall(stalls, gap.at);
        const bool stall = worst && worst->lateMs >= kStallMs;
        const auto growth = GrowthBefore(events, gap.at);
        counts.underflows += underflow;
        counts.stalls += stall;
        counts.afterGrowth += growth && gap.at - MomentOf(*growth) <= kAfterGrowth;
        counts.unexplained += !underflow && !stall;
    }
    return counts;
}

void PrintGapCauses(const std::vector<HeardGap>& gaps,
                    const std::vector<platform::OutputEvent>& events,
                    const std::vector<Stall>& stalls, Clock::time_point start) {
    for (const HeardGap& gap : gaps) {
        std::printf("  gap at %8.3f s, %6.2f ms:", Seconds(gap.at, start), gap.ms);
        if (const auto underflow =
                NearestEvent(events, platform::OutputEventKind::Underflow, gap.at)) {
            std::printf(" underflow %+6.1f ms (buffer %u frames, no call for %.1f ms);",
                        Ms(MomentOf(*underflow) - gap.at).count(), underflow->frames,
                        static_cast<double>(underflow->callPauseNs) / 1e6);
        } else {
            std::printf(" no underflow beside it;");
        }
        if (const auto growth = GrowthBefore(events, gap.at)) {
            std::printf(" buffer grown to %u frames %.2f s before;", growth->frames,
                        Seconds(gap.at, MomentOf(*growth)));
        }
        if (const auto stall = WorstStall(stalls, gap.at)) {
            std::printf(" probe woke %.1f ms late %+6.1f ms\n", stall->lateMs,
                        Ms(stall->woke - gap.at).count());
        } else {
            std::printf(" the probe woke on time\n");
        }
    }
    const GapCauseCounts counts = FindGapCauses(gaps, events, stalls);
    std::printf(
        "gap causes: %zu gaps; beside an underflow %zu, beside a machine stall (the probe %.0f ms "
        "late or more) %zu, within %lld s after the buffer grew %zu, beside neither %zu\n",
        counts.gaps, counts.underflows, kStallMs, counts.stalls,
        static_cast<long long>(kAfterGrowth.count()), counts.afterGrowth, counts.unexplained);
}
