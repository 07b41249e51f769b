#include "WhiteNoise.h"

namespace kitgen {

// xorshift must never hold zero; any seed maps to a non-zero state.
WhiteNoise::WhiteNoise(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {
    if (state_ == 0) state_ = 0x9E3779B97F4A7C15ull;
}

double WhiteNoise::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 11;  // 53 random bits
    return static_cast<double>(bits) * 0x1p-52 - 1.0;
}

}  // namespace kitgen
