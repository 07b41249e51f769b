#pragma once

#include <cstdint>
#include <vector>

#include "Sound.h"

namespace kitgen {

// Low enough that any two pieces struck together sum without clipping in the mixer.
inline constexpr double kPeakDbfs = -6.5;

// Turns a raw rendering into a finished sample: DC removed, a short fade-in from an exact
// zero, the last quarter faded out to an exact zero, the peak set to kPeakDbfs.
Sound master(Sound raw);

// 16-bit samples of a finished sound, rounded, interleaved as the sound is.
std::vector<std::int16_t> toPcm16(const Sound& sound);

}  // namespace kitgen
