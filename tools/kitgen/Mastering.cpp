/*
 * Finishes a rendered sound in place and converts finished sounds to 16-bit samples. The order in
 * master() matters: the filter alters the ends and the levels, so the fades follow it and the peak
 * is measured last. Scaling then leaves the faded zeros at zero. Filter state is separate for each
 * channel, but the gain is shared, which preserves the stereo balance.
 */
#include "Mastering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Biquad.h"

namespace kitgen {
namespace {

constexpr double kDcCutoffHz = 20.0;
constexpr double kFadeInSeconds = 0.0005;  // short enough to keep the attack sharp
constexpr double kFadeOutShare = 0.25;

// Raised cosine from 0 (x = 0) to 1 (x = 1).
double rise(double x) {
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// Applies a per-frame operation to every channel of an interleaved sound.
template <class PerChannel>
void forEachChannel(Sound& sound, PerChannel&& perChannel) {
    // The accessor hides the interleaving: in stereo, frame 3 of channel 1 is sample 7.
    const auto channels = static_cast<std::size_t>(sound.channels);
    for (std::size_t c = 0; c < channels; ++c) {
        perChannel(
            [&](std::size_t frame) -> float& { return sound.samples[frame * channels + c]; });
    }
}

void removeDc(Sound& sound) {
    forEachChannel(sound, [&](auto sampleAt) {
        // Created per channel, so the right side does not start with the left side's filter state.
        Biquad highPass = Biquad::highPass(kDcCutoffHz, std::numbers::sqrt2 / 2);
        for (std::size_t i = 0; i < sound.frames(); ++i) {
            sampleAt(i) = static_cast<float>(highPass.process(sampleAt(i)));
        }
    });
}

void fadeEnds(Sound& sound) {
    const std::size_t frames = sound.frames();
    // 22 frames at 44100 Hz, or the whole sound if that is shorter.
    const auto fadeIn = std::min(frames, static_cast<std::size_t>(kFadeInSeconds * kSampleRate));
    const auto fadeOut = static_cast<std::size_t>(static_cast<double>(frames) * kFadeOutShare);
    forEachChannel(sound, [&](auto sampleAt) {
        for (std::size_t i = 0; i < fadeIn; ++i) {
            sampleAt(i) *= static_cast<float>(rise(static_cast<double>(i) / fadeIn));
        }
        for (std::size_t i = 0; i < fadeOut; ++i) {
            // Runs backwards from the last frame, which gets rise(0) = 0.
            sampleAt(frames - 1 - i) *= static_cast<float>(rise(static_cast<double>(i) / fadeOut));
        }
    });
}

void normalisePeak(Sound& sound) {
    float peak = 0.0f;
    for (float s : sound.samples) peak = std::max(peak, std::abs(s));
    // A zero peak would make the gain below infinite.
    if (peak == 0.0f) throw std::logic_error("master: the sound is silent");
    // -6.5 dB is a factor of about 0.473, so a peak of 2.0 gets a gain of about 0.237.
    const double gain = std::pow(10.0, kPeakDbfs / 20.0) / peak;
    for (float& s : sound.samples) s = static_cast<float>(s * gain);
}

}  // namespace

Sound master(Sound raw) {
    removeDc(raw);
    fadeEnds(raw);
    normalisePeak(raw);
    return raw;
}

std::vector<std::int16_t> toPcm16(const Sound& sound) {
    std::vector<std::int16_t> pcm(sound.samples.size());
    std::transform(sound.samples.begin(), sound.samples.end(), pcm.begin(), [](float s) {
        // The limits are symmetric: 1.0 becomes 32767, -1.0 becomes -32767, and anything beyond is
        // held there.
        return static_cast<std::int16_t>(std::clamp(std::lround(s * 32767.0), -32767L, 32767L));
    });
    return pcm;
}

}  // namespace kitgen
