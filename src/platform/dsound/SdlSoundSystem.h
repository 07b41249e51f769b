#pragma once
// The system's sound service through SDL2: lists SDL's output devices and opens one as a
// SoundDevice playing through an SDL audio stream. Where SDL itself would play through
// PulseAudio, the system default plays through a PulseAudio stream of our own instead, whose
// short, finely refilled buffer SDL cannot ask for (PulseStreamBackend.h), on a connection
// made ahead from the start (PulseConnectionAhead.h); a benchmark's OutputTuning
// (StreamBackend.h) can keep SDL's stream there too.

#include <memory>
#include <string>

#include "platform/dsound/SoundSystem.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/output/PulseConnectionAhead.h"
#include "platform/output/SdlAudioSession.h"
#include "platform/output/StreamBackend.h"

namespace platform {

class SdlSoundSystem : public SoundSystem {
  public:
    SdlSoundSystem();

    // The system default (empty identifier, kDefaultDeviceDescription), then every SDL output
    // device, its name serving as both identifier and description.
    HRESULT Enumerate(const LPDSENUMCALLBACK& callback) override;
    // DSERR_NODRIVER without SDL audio or for a name SDL does not list.
    HRESULT Create(const std::string& guid, LPDIRECTSOUND* device) override;
    std::string Driver() const { return session_.Driver(); }

  private:
    // SDL's index of the output device of that name, -1 when it lists none.
    int IndexOf(const std::string& name) const;
    PcmFormat OwnFormat(const std::string& name) const;
    std::shared_ptr<StreamBackend> Backend(const std::string& guid) const;

    SdlAudioSession session_;
    // Null where the default device plays through SDL.
    std::shared_ptr<PulseConnectionAhead> pulseAhead_;
};

}  // namespace platform
