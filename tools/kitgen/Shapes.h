#pragma once

#include <cmath>
#include <numbers>

namespace kitgen {

// Exponential decay from 1 at t = 0 with time constant tau (seconds); 0 before the start.
inline double decay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

// A fixed-pitch sine at time t, starting at phase 0.
inline double sine(double hz, double t) {
    return std::sin(2.0 * std::numbers::pi * hz * t);
}

// Soft saturation that keeps full scale at full scale: more drive, more harmonics.
inline double saturate(double x, double drive) {
    return std::tanh(drive * x) / std::tanh(drive);
}

}  // namespace kitgen
