#pragma once
// The system's sound service, as the engine's two entry points reach it: enumerate the output
// devices and open one. The SDL2 service is the program's; tests install a ManualSoundSystem
// (ManualSoundOutput.h) whose mixer they clock by hand.

#include "platform/dsound/DSound.h"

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
};

// The service the entry points below use; SDL2's unless a test installed another.
// nullptr stands for a system without sound service (the entry points are "not assigned").
SoundSystem* ActiveSoundSystem();
void SetActiveSoundSystem(SoundSystem* system);
// Back to SDL2's service, as at start.
void ResetActiveSoundSystem();

}  // namespace platform

HRESULT DirectSoundEnumerate(const LPDSENUMCALLBACK& callback);
HRESULT DirectSoundCreate(const std::string& guid, LPDIRECTSOUND* device, void* outer);
