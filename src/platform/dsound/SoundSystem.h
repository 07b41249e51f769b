#pragma once
// The system's sound service, as the engine's two entry points reach it: enumerate the output
// devices and open one. The SDL2 service is the program's; tests put a ManualSoundSystem
// (ManualSoundOutput.h), whose mixer they clock by hand, or a NoSoundSystem in its place.

#include "platform/dsound/DSound.h"
#include "platform/system/Service.h"

namespace platform {

// Description of the system's default output, listed first with an empty identifier.
inline constexpr const char* kDefaultDeviceDescription = "Padrão do sistema";

class SoundSystem {
  public:
    virtual ~SoundSystem() = default;
    // One callback per output device: the system default first (empty identifier), then every
    // device by its description.
    virtual HRESULT Enumerate(const LPDSENUMCALLBACK& callback) = 0;
    // Opens the device with that identifier (empty: the system default).
    virtual HRESULT Create(const std::string& guid, LPDIRECTSOUND* device) = 0;
    // False for a system without sound service, whose DirectSound entry points are "not
    // assigned": the engine then lists no device and refuses to open one before any call.
    virtual bool Assigned() const { return true; }
};

// A system without sound service: every entry point fails with DSERR_NODRIVER.
class NoSoundSystem final : public SoundSystem {
  public:
    HRESULT Enumerate(const LPDSENUMCALLBACK&) override { return DSERR_NODRIVER; }
    HRESULT Create(const std::string&, LPDIRECTSOUND*) override { return DSERR_NODRIVER; }
    bool Assigned() const override { return false; }
};

// SDL2's service, which the entry points below use unless a test replaced it.
template <>
SoundSystem& Service<SoundSystem>::Real();

}  // namespace platform

HRESULT DirectSoundEnumerate(const LPDSENUMCALLBACK& callback);
HRESULT DirectSoundCreate(const std::string& guid, LPDIRECTSOUND* device, void* outer);
