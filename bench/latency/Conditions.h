#pragma once
// The four conditions bench_latency compares (idle and with every core busy, each as root and as
// an ordinary user), the goals each is held to, and the table of their figures.

#include <optional>
#include <string>
#include <vector>

#include "latency/LatencyFigures.h"

struct Condition {
    const char* name;
    bool loaded;
    bool ordinaryUser;
};

inline constexpr Condition kConditions[] = {
    {"idle, root", false, false},
    {"loaded, root", true, false},
    {"idle, user", false, true},
    {"loaded, user", true, true},
};

struct ConditionResult {
    Condition condition;
    std::optional<LatencyFigures> figures;  // none when the run failed
};

// The goals `figures` misses in `condition`, as a short text; empty when it meets them all.
std::string MissedGoals(const Condition& condition, const LatencyFigures& figures);

// The table of every condition's figures, then one "goals met" / "goals NOT met" line each.
// Returns true when every condition met its goals.
bool PrintConditions(const std::vector<ConditionResult>& results);
