#pragma once

#include <cstddef>
#include <vector>

#include "support/Sound.h"

namespace e2e {

// Where a reference sound best lines up with a stretch of a recording.
struct Match {
    std::size_t frame = 0;  // first frame of the recording that lines up with the reference
    double score = 0;       // normalised cross-correlation there: 1 for an exact copy at any level
};

// Finds a known sound inside a recording by normalised cross-correlation. The score does not
// depend on level, and a sound mixed with another of equal power still scores about 0.7, while
// unrelated sounds and silence score near 0.
class SoundMatcher {
  public:
    // Throws std::invalid_argument when the reference is empty or the rates differ.
    SoundMatcher(const Sound& recording, const Sound& reference);

    // The best alignment whose first frame lies in [from, to); the range is cut to the
    // alignments that fit inside the recording, and an empty range gives a score of 0.
    Match best(std::size_t from, std::size_t to) const;
    double scoreAt(std::size_t frame) const;

  private:
    bool fits(std::size_t frame) const;
    double energyAt(std::size_t frame) const;

    const Sound& recording_;
    const Sound& reference_;
    double referenceEnergy_ = 0;
    std::vector<double> cumulativeEnergy_;  // of the recording, [i] = sum of squares before i
};

// The level of a stretch of a recording in dB relative to full scale (a full-scale square
// wave is 0 dB); silence gives minus infinity.
double levelDb(const Sound& recording, std::size_t from, std::size_t to);

}  // namespace e2e
