#pragma once

#include <chrono>

#include "support/Sound.h"

namespace e2e {

// A burst of noise, low-passed to a few kHz, with short fades at both ends. Bursts made with
// different seeds are unrelated and every stretch of one is unlike every other stretch, so
// cross-correlation tells sounds apart and finds where a sound restarted. Low-passing keeps
// the match strong across the resampling of the sound server. Same seed, same samples.
Sound makeNoiseBurst(unsigned seed, std::chrono::milliseconds length, int rate);

}  // namespace e2e
