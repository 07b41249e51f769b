#include "platform/mixer/SoundGain.h"

#include <algorithm>
#include <cmath>

namespace platform {

float AttenuationGain(std::int32_t hundredthsDb) {
    if (hundredthsDb <= kSilentAttenuation) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

StereoGains VolumePanGains(std::int32_t volume, std::int32_t pan) {
    const float level = AttenuationGain(volume);
    // A pan to the right attenuates the left side by the pan's amount, and the other way round.
    return {level * AttenuationGain(-std::max(pan, 0)), level * AttenuationGain(std::min(pan, 0))};
}

}  // namespace platform
