#pragma once

#include <cstdint>

namespace kitgen {

// Uniform white noise from a fixed seed (xorshift64*), so every build renders the same kit.
class WhiteNoise {
  public:
    explicit WhiteNoise(std::uint64_t seed);

    // Next sample, uniform in [-1, 1).
    double next();

  private:
    std::uint64_t state_;
};

}  // namespace kitgen
