/*
 * Derives second-order filter coefficients from a frequency and a Q, then filters a signal one
 * sample per call. The factories share one angle computation, and the constructor divides
 * everything by a0 so that process() needs no division. An object holds the state of one signal,
 * so each channel needs its own.
 */
#include "Biquad.h"

#include <cmath>
#include <numbers>

#include "Sound.h"

namespace kitgen {
namespace {

struct Angle {
    double cosw, alpha;
};

Angle angleOf(double hz, double q) {
    const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

Biquad Biquad::lowPass(double cutoffHz, double q) {
    const auto [c, alpha] = angleOf(cutoffHz, q);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highPass(double cutoffHz, double q) {
    const auto [c, alpha] = angleOf(cutoffHz, q);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::bandPass(double centreHz, double q) {
    const auto [c, alpha] = angleOf(centreHz, q);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::process(double x) {
    const double y = b0_ * x + z1_;
    // Uses z2_ from the previous sample, so it must run before z2_ is overwritten below.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

}  // namespace kitgen
