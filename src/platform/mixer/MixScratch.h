#pragma once
// Working memory of one mixing pass, owned by the mixer so the pass allocates nothing.

#include <array>
#include <cstdint>

namespace platform {

// Most frames mixed in one go; a longer request is mixed in pieces of this size.
constexpr std::uint32_t kMixChunkFrames = 512;
// Most source frames decoded in one go ahead of the resampler.
constexpr std::uint32_t kDecodeChunkFrames = 1024;

struct MixScratch {
    // One voice's frames at the stream rate, in the voice's own channel count.
    std::array<float, kMixChunkFrames * 2> voice{};
    // Source frames decoded to float, waiting for the resampler.
    std::array<float, kDecodeChunkFrames * 2> decoded{};
};

}  // namespace platform
