#pragma once

#include <chrono>

#include "support/Recording.h"

namespace e2e {

// What the listening checks count as heard, absent and silent.

// The rate of the tests' sound files and captures: the mixer's own, so the program plays
// them unconverted.
inline constexpr int kTestRate = 44100;

// Normalised cross-correlation scores: a sound alone scores about 1, mixed with an equally
// loud other sound about 0.7, and unrelated sound or silence near 0.
inline constexpr double kFound = 0.5;
inline constexpr double kAbsent = 0.2;

// A stretch below this level (dB of full scale) is silent; an idle null sink gives zeros.
inline constexpr double kSilenceDb = -60;

// The sink mixes in blocks of about 10 ms, so captured frames are tied to the clock only to
// within a block: a sound may seem to start slightly before what started it.
inline constexpr std::chrono::milliseconds kEarliest{-20};

// Unbroken playback keeps every part of a sound where its start puts it. The recording places
// moments by the fragments around each (a reckoning that moves by about 0.1 ms across a
// second), and the shortest gap the servers can make is one cycle (64 frames, 1.3 ms).
inline constexpr Milliseconds kMaxJump{0.5};

}  // namespace e2e
