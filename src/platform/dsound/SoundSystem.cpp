#include "platform/dsound/SoundSystem.h"

#include <mutex>

#include "platform/dsound/SdlSoundSystem.h"

namespace platform {

namespace {

struct ActiveSystem {
    std::mutex mutex;
    bool installed = false;
    SoundSystem* system = nullptr;
};

ActiveSystem& Active() {
    static ActiveSystem active;
    return active;
}

SoundSystem& SdlSystem() {
    static SdlSoundSystem system;
    return system;
}

}  // namespace

SoundSystem* ActiveSoundSystem() {
    ActiveSystem& active = Active();
    std::lock_guard lock(active.mutex);
    return active.installed ? active.system : &SdlSystem();
}

void SetActiveSoundSystem(SoundSystem* system) {
    ActiveSystem& active = Active();
    std::lock_guard lock(active.mutex);
    active.installed = true;
    active.system = system;
}

void ResetActiveSoundSystem() {
    ActiveSystem& active = Active();
    std::lock_guard lock(active.mutex);
    active.installed = false;
    active.system = nullptr;
}

}  // namespace platform

HRESULT DirectSoundEnumerate(const LPDSENUMCALLBACK& callback) {
    platform::SoundSystem* system = platform::ActiveSoundSystem();
    if (system == nullptr) return DSERR_NODRIVER;
    if (!callback) return DSERR_INVALIDPARAM;
    return system->Enumerate(callback);
}

HRESULT DirectSoundCreate(const std::string& guid, LPDIRECTSOUND* device, void* outer) {
    platform::SoundSystem* system = platform::ActiveSoundSystem();
    if (system == nullptr) return DSERR_NODRIVER;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (device == nullptr) return DSERR_INVALIDPARAM;
    return system->Create(guid, device);
}
