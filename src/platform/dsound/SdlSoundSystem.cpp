#include "platform/dsound/SdlSoundSystem.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/dsound/SoundDevice.h"
#include "platform/output/PulseStreamBackend.h"
#include "platform/output/SdlStreamBackend.h"
#include "platform/output/StreamBackend.h"

namespace platform {

namespace {

// When SDL cannot tell a device's own format.
constexpr PcmFormat kFallbackFormat{44100, 2, 16};

PcmFormat PlayableFormat(const SDL_AudioSpec& audioSpec) {
    if (audioSpec.freq <= 0) return kFallbackFormat;
    const auto rate =
        std::clamp(static_cast<std::uint32_t>(audioSpec.freq), kMinSampleRate, kMaxSampleRate);
    return {rate, static_cast<std::uint16_t>(audioSpec.channels == 1 ? 1 : 2), 16};
}

}  // namespace

SdlSoundSystem::SdlSoundSystem() {
    if (session_.Driver() == "pulseaudio" && !CurrentOutputTuning().sdlOnly) {
        pulseAhead_ = std::make_shared<PulseConnectionAhead>();
    }
}

HRESULT SdlSoundSystem::Enumerate(const LPDSENUMCALLBACK& callback) {
    if (!callback("", kDefaultDeviceDescription) || !session_.Ready()) return DS_OK;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name != nullptr && !callback(name, name)) break;
    }
    return DS_OK;
}

HRESULT SdlSoundSystem::Create(const std::string& guid, LPDIRECTSOUND* device) {
    if (!session_.Ready() || (!guid.empty() && IndexOf(guid) < 0)) return DSERR_NODRIVER;
    *device = std::make_shared<SoundDevice>(Backend(guid), OwnFormat(guid));
    return DS_OK;
}

std::shared_ptr<StreamBackend> SdlSoundSystem::Backend(const std::string& guid) const {
    if (guid.empty() && pulseAhead_ && pulseAhead_->ServerAnswered()) {
        return std::make_shared<PulseStreamBackend>(pulseAhead_);
    }
    return std::make_shared<SdlStreamBackend>(guid);
}

int SdlSoundSystem::IndexOf(const std::string& name) const {
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* listed = SDL_GetAudioDeviceName(i, 0);
        if (listed != nullptr && name == listed) return i;
    }
    return -1;
}

PcmFormat SdlSoundSystem::OwnFormat(const std::string& name) const {
    SDL_AudioSpec audioSpec{};
    if (name.empty()) {
        return SDL_GetDefaultAudioInfo(nullptr, &audioSpec, 0) == 0 ? PlayableFormat(audioSpec)
                                                                    : kFallbackFormat;
    }
    const int index = IndexOf(name);
    return index >= 0 && SDL_GetAudioDeviceSpec(index, 0, &audioSpec) == 0
               ? PlayableFormat(audioSpec)
               : kFallbackFormat;
}

}  // namespace platform
