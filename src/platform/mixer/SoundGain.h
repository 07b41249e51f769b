#pragma once
// DirectSound's level units turned into linear gains: volume and pan are attenuations in
// hundredths of a decibel, gain = 10^(v / 2000); the floor of the range is silence.

#include <cstdint>

namespace platform {

// The floor of the attenuation range: this or less is silence.
constexpr std::int32_t kSilentAttenuation = -10000;

struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

// Both sides scaled by `factor`: a strike's own gain on top of the buffer's.
inline StereoGains ScaledGains(StereoGains gains, float factor) noexcept {
    return {gains.left * factor, gains.right * factor};
}

// Gain of an attenuation of `hundredthsDb` (0 = full level, -10000 or below = silence).
float AttenuationGain(std::int32_t hundredthsDb);

// Volume applied to both sides, pan attenuating the side opposite to its sign.
StereoGains VolumePanGains(std::int32_t volume, std::int32_t pan);

}  // namespace platform
