/*
 * Nearest-rank percentiles: each entry point sorts its own copy of the samples, and AtRank reads
 * from a list that must already be ascending.
 */
#include "testkit/Stats.h"

#include <algorithm>

namespace testkit {
namespace {

double AtRank(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Adding 0.5 before the cast cuts the fraction rounds to the nearest rank: 4 values at p = 0.5
    // give 1.5 + 0.5 = 2, the third value, not a mean of the middle two.
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5)];
}

}  // namespace

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return AtRank(values, p);
}

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 0.5);
}

Summary Summarise(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values.size(),        AtRank(values, 0.05), AtRank(values, 0.5),
            AtRank(values, 0.95), AtRank(values, 0.99), values.back()};
}

}  // namespace testkit
