#pragma once

#include <cstddef>
#include <vector>

namespace kitgen {

inline constexpr int kSampleRate = 44100;

// A rendered drum sound: float samples in [-1, 1], frames interleaved when stereo.
struct Sound {
    int channels = 1;
    std::vector<float> samples;

    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

Sound monoSound(std::vector<float> samples);
Sound stereoSound(const std::vector<float>& left, const std::vector<float>& right);

// Calls sampleAt(t) once per frame, in order, with t the frame's time in seconds; generators
// with state (filters, oscillators) may therefore live in the callable.
template <class SampleAt>
std::vector<float> render(double seconds, SampleAt&& sampleAt) {
    const auto frames = static_cast<std::size_t>(seconds * kSampleRate);
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        out[i] = static_cast<float>(sampleAt(static_cast<double>(i) / kSampleRate));
    }
    return out;
}

}  // namespace kitgen
