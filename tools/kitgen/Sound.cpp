/*
 * Wraps rendered samples as a sound, taking over a mono vector or interleaving two sides.
 */
#include "Sound.h"

#include <stdexcept>

namespace kitgen {

Sound monoSound(std::vector<float> samples) {
    return Sound{1, std::move(samples)};
}

Sound stereoSound(const std::vector<float>& left, const std::vector<float>& right) {
    // The loop below indexes both sides by the left one's length.
    if (left.size() != right.size()) {
        throw std::invalid_argument("stereo sound: both sides must have the same length");
    }
    Sound sound{2, std::vector<float>(left.size() * 2)};
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Frame 3 fills positions 6 and 7.
        sound.samples[2 * i] = left[i];
        sound.samples[2 * i + 1] = right[i];
    }
    return sound;
}

}  // namespace kitgen
