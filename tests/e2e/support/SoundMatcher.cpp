/*
 * Slides a reference over a recording and scores each alignment by correlation divided by the root
 * of both energies. The constructor does the work that alignments share: the reference's energy
 * and running sums of the recording's squares. best() then calls scoreAt() frame by frame, where
 * the dot product is the one step that still passes over the whole reference. Both sounds are held
 * by reference and must outlive the matcher.
 */
#include "support/SoundMatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace e2e {
namespace {

// Below this, a stretch of the recording counts as silent: its score is 0.
constexpr double kSilentEnergy = 1e-12;

// Eight independent sums, so the compiler can keep them in one vector register: the search
// runs this for every alignment.
double dot(const float* a, const float* b, std::size_t n) {
    constexpr std::size_t kLanes = 8;
    float lanes[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t k = 0; k < kLanes; ++k) lanes[k] += a[i + k] * b[i + k];
    }
    double sum = 0;
    for (; i < n; ++i) sum += a[i] * b[i];
    for (float lane : lanes) sum += lane;
    return sum;
}

}  // namespace

SoundMatcher::SoundMatcher(const Sound& recording, const Sound& reference)
    : recording_(recording), reference_(reference) {
    if (reference.frames() == 0) throw std::invalid_argument("the reference sound is empty");
    if (reference.rate() != recording.rate()) {
        throw std::invalid_argument("the reference's rate " + std::to_string(reference.rate()) +
                                    " Hz differs from the recording's " +
                                    std::to_string(recording.rate()) + " Hz");
    }
    const auto& ref = reference.samples();
    referenceEnergy_ = std::inner_product(ref.begin(), ref.end(), ref.begin(), 0.0);
    const auto& rec = recording.samples();
    cumulativeEnergy_.resize(rec.size() + 1);
    for (std::size_t i = 0; i < rec.size(); ++i) {
        // Recording samples 1, 2, 3 give the sums 0, 1, 5, 14; with a two-frame reference,
        // energyAt(1) is 14 - 1 = 13, which is 4 + 9.
        cumulativeEnergy_[i + 1] = cumulativeEnergy_[i] + double(rec[i]) * rec[i];
    }
}

bool SoundMatcher::fits(std::size_t frame) const {
    return frame + reference_.frames() <= recording_.frames();
}

double SoundMatcher::energyAt(std::size_t frame) const {
    // Needs fits(frame) to hold, or the first index runs past the end of the sums.
    return cumulativeEnergy_[frame + reference_.frames()] - cumulativeEnergy_[frame];
}

double SoundMatcher::scoreAt(std::size_t frame) const {
    if (!fits(frame)) return 0;
    const double energy = energyAt(frame);
    if (energy < kSilentEnergy || referenceEnergy_ < kSilentEnergy) return 0;
    const double correlation =
        dot(reference_.samples().data(), recording_.samples().data() + frame, reference_.frames());
    // Level cancels out: a half-level copy of a reference with energy 4 has energy 1 and
    // correlation 2, and 2 / sqrt(1 * 4) = 1.
    return correlation / std::sqrt(energy * referenceEnergy_);
}

Match SoundMatcher::best(std::size_t from, std::size_t to) const {
    Match best{from, 0};
    for (std::size_t frame = from; frame < to && fits(frame); ++frame) {
        const double score = scoreAt(frame);
        // Strictly greater, so the earliest of equal scores wins; when no score is above 0 the
        // result stays at `from` with 0.
        if (score > best.score) best = Match{frame, score};
    }
    return best;
}

double levelDb(const Sound& recording, std::size_t from, std::size_t to) {
    to = std::min(to, recording.frames());
    if (from >= to) return -std::numeric_limits<double>::infinity();
    const auto& s = recording.samples();
    const double energy = std::inner_product(s.begin() + static_cast<std::ptrdiff_t>(from),
                                             s.begin() + static_cast<std::ptrdiff_t>(to),
                                             s.begin() + static_cast<std::ptrdiff_t>(from), 0.0);
    // The mean square is a power, hence the factor 10: a steady 0.1 gives 0.01, or -20 dB.
    // All-zero samples give log10(0), minus infinity.
    return 10 * std::log10(energy / static_cast<double>(to - from));
}

}  // namespace e2e
