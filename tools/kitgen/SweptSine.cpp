/*
 * Generates a sine of gliding pitch, one frame per call, by accumulating phase.
 */
#include "SweptSine.h"

#include <cmath>
#include <numbers>

#include "Shapes.h"
#include "Sound.h"

namespace kitgen {

SweptSine::SweptSine(double startHz, double endHz, double sweepSeconds)
    : startHz_(startHz), endHz_(endHz), sweepSeconds_(sweepSeconds) {}

double SweptSine::next() {
    const double t = static_cast<double>(frame_++) / kSampleRate;
    const double hz = endHz_ + (startHz_ - endHz_) * decay(t, sweepSeconds_);
    const double value = std::sin(2.0 * std::numbers::pi * phase_);
    // Adding each frame's own step keeps the wave continuous while the pitch moves; the wrap keeps
    // phase_ below 1.
    phase_ = std::fmod(phase_ + hz / kSampleRate, 1.0);
    return value;
}

}  // namespace kitgen
