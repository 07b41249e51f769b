#pragma once
// Sample arithmetic of the software mixer: PCM bytes to float and back (with clipping), gain
// ramps, and adding a voice into the mix with its side gains. Floats run from -1 to 1; an 8-bit
// sample 128 and a 16-bit sample 0 are silence. All functions are real-time safe.

#include <cstddef>
#include <cstdint>

#include "platform/mixer/SoundGain.h"

namespace platform {

// `samples` PCM samples of `bits` (8 or 16) at `src` as floats at `dst`.
void DecodeSamples(const std::uint8_t* src, std::uint16_t bits, std::size_t samples,
                   float* dst) noexcept;

// `samples` floats as PCM samples of `bits` (8 or 16), clipped to the sample range.
void EncodeSamples(const float* src, std::size_t samples, std::uint16_t bits,
                   std::uint8_t* dst) noexcept;

// Multiplies frame i of `frames` interleaved frames by start + i * step.
void ApplyRamp(float* samples, std::uint16_t channels, std::size_t frames, float start,
               float step) noexcept;

// Adds `frames` frames of a voice (`srcChannels` 1 or 2) into the mix (`dstChannels` 1 or 2),
// the left side scaled by gains.left and the right one by gains.right. A mono mix receives the
// average of the two sides.
void AccumulateFrames(const float* src, std::uint16_t srcChannels, float* dst,
                      std::uint16_t dstChannels, std::size_t frames, StereoGains gains) noexcept;

}  // namespace platform
