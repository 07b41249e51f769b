#include "platform/dsound/SoundSystem.h"

#include "platform/dsound/SdlSoundSystem.h"

namespace platform {

template <>
SoundSystem& Service<SoundSystem>::Real() {
    static SdlSoundSystem system;
    return system;
}

}  // namespace platform

HRESULT DirectSoundEnumerate(const LPDSENUMCALLBACK& callback) {
    platform::SoundSystem& system = platform::Service<platform::SoundSystem>::Get();
    if (!system.Assigned()) return DSERR_NODRIVER;
    if (!callback) return DSERR_INVALIDPARAM;
    return system.Enumerate(callback);
}

HRESULT DirectSoundCreate(const std::string& guid, LPDIRECTSOUND* device, void* outer) {
    platform::SoundSystem& system = platform::Service<platform::SoundSystem>::Get();
    if (!system.Assigned()) return DSERR_NODRIVER;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (device == nullptr) return DSERR_INVALIDPARAM;
    return system.Create(guid, device);
}
