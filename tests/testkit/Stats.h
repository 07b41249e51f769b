#pragma once
// Summaries of timed samples (milliseconds, microseconds: any unit) as the benchmarks print them.

#include <cstddef>
#include <vector>

namespace testkit {

// The value at fraction `p` (0 to 1) of `values` in ascending order, the nearest rank; 0 for
// none.
double Percentile(std::vector<double> values, double p);
double Median(std::vector<double> values);

struct Summary {
    std::size_t count = 0;
    double p5 = 0;
    double median = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};

// All zeros for no values.
Summary Summarise(std::vector<double> values);

}  // namespace testkit
