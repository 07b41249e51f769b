#include "SquareBank.h"

#include <cmath>

#include "Sound.h"

namespace kitgen {
namespace {

// Smooths the step of a naive square over the frame on either side of a discontinuity at
// phase 0; t is the phase in cycles, dt the phase step.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double bandLimitedSquare(double phase, double dt) {
    const double naive = phase < 0.5 ? 1.0 : -1.0;
    return naive + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
}

}  // namespace

SquareBank::SquareBank(std::vector<double> frequenciesHz) {
    oscillators_.reserve(frequenciesHz.size());
    for (double hz : frequenciesHz) oscillators_.push_back({hz / kSampleRate, 0.0});
}

double SquareBank::next() {
    double sum = 0.0;
    for (Oscillator& osc : oscillators_) {
        sum += bandLimitedSquare(osc.phase, osc.step);
        osc.phase = std::fmod(osc.phase + osc.step, 1.0);
    }
    return oscillators_.empty() ? 0.0 : sum / static_cast<double>(oscillators_.size());
}

}  // namespace kitgen
