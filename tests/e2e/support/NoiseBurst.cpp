/*
 * Makes repeatable test sounds: seeded white noise is low-passed twice, scaled to a common peak
 * and faded at both ends. The order matters, because filtering lowers the level and so scaling has
 * to follow it, while fading last makes the ends exactly zero.
 */
#include "support/NoiseBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace e2e {
namespace {

constexpr double kCutoffHz = 4000;
constexpr float kPeak = 0.4F;  // two bursts together still stay far from clipping
constexpr std::chrono::milliseconds kFade{3};

// A second-order Butterworth low-pass (the audio EQ cookbook's form).
class LowPass {
  public:
    // The coefficients are already divided by a0, and b2 equals b0, so it is not stored. At 4000
    // Hz and 44100 Hz, w is about 0.570 and b0_ about 0.057. The cutoff must stay below half the
    // rate.
    LowPass(double cutoff, int rate) {
        const double w = 2 * std::numbers::pi * cutoff / rate;
        const double alpha = std::sin(w) / std::numbers::sqrt2;
        const double a0 = 1 + alpha;
        b0_ = (1 - std::cos(w)) / 2 / a0;
        b1_ = (1 - std::cos(w)) / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }

    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // Older values move first, or x2_ and y2_ would get the new ones. This state ties a filter
        // object to one signal.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_, b1_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

void normalise(std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // An empty or silent buffer would divide by zero.
    if (peak == 0) return;
    for (float& s : samples) s *= kPeak / peak;
}

void fadeEnds(std::vector<float>& samples, std::size_t fadeFrames) {
    // Capped at half the length so the two fades never overlap. For 3 ms at 44100 Hz, n is 132 and
    // the gain climbs from 0 to 131/132.
    const std::size_t n = std::min(fadeFrames, samples.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

}  // namespace

Sound makeNoiseBurst(unsigned seed, std::chrono::milliseconds length, int rate) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> white(-1, 1);
    // Two cascaded sections: a fourth-order slope.
    LowPass first(kCutoffHz, rate), second(kCutoffHz, rate);
    // Multiplying before dividing keeps the precision: 150 ms at 44100 Hz gives 6615 frames. The
    // length must not be negative, as the cast is to an unsigned type.
    std::vector<float> samples(static_cast<std::size_t>(length.count()) * rate / 1000);
    for (float& s : samples) s = static_cast<float>(second(first(white(random))));
    normalise(samples);
    fadeEnds(samples, static_cast<std::size_t>(kFade.count()) * rate / 1000);
    return Sound(std::move(samples), rate);
}

}  // namespace e2e
