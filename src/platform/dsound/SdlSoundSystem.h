#pragma once
// The system's sound service: lists the output devices and opens one as a SoundDevice. SDL's
// streams play where SDL's own driver is a stand-in (dummy, disk) or no server of ours
// answers. On a PipeWire server with sinks every device plays through a PipeWire stream of
// our own and the sinks are listed by their descriptions (PipeWireStreamBackend.h); on a
// PulseAudio server the system default plays through a PulseAudio stream of our own
// (PulseStreamBackend.h). Either stream opens on a connection made ahead from the start
// (ConnectionAhead.h). Both render in short, finely timed blocks SDL cannot ask for (measured:
// bench/results/). A benchmark's OutputTuning (StreamBackend.h) can pick the default device's
// path.

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/dsound/SoundSystem.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/output/PipeWireConnectionAhead.h"
#include "platform/output/PipeWireStreamBackend.h"
#include "platform/output/PulseConnectionAhead.h"
#include "platform/output/SdlAudioSession.h"
#include "platform/output/StreamBackend.h"

namespace platform {

class SdlSoundSystem : public SoundSystem {
  public:
    SdlSoundSystem();

    // The system default (empty identifier, kDefaultDeviceDescription), then every PipeWire
    // sink (identifier its node name) on the PipeWire path, else every SDL output device, its
    // name serving as both identifier and description.
    HRESULT Enumerate(const LPDSENUMCALLBACK& callback) override;
    // DSERR_NODRIVER without SDL audio or for a device not listed.
    HRESULT Create(const std::string& guid, LPDIRECTSOUND* device) override;
    std::string Driver() const { return session_.Driver(); }

    // The path the default device plays through now.
    OutputPath DefaultPath() const;
    // A stream to the device of that identifier when devices play through `path`: the first
    // one to the default PipeWire sink is the stream prepared from the start.
    std::shared_ptr<StreamBackend> Backend(OutputPath path, const std::string& guid) const;

  private:
    // The path of the last device list, else DefaultPath(): asking the servers takes 3 to
    // 30 ms, which the key press that makes the device should not wait for.
    OutputPath ListedPath();
    bool Listed(OutputPath path, const std::string& guid) const;
    // SDL's index of the output device of that name, -1 when it lists none.
    int IndexOf(const std::string& name) const;
    PcmFormat OwnFormat(const std::string& name) const;
    void PrepareDefaultPipeWireStream();
    // The prepared stream the first time, null after.
    std::shared_ptr<PipeWireStreamBackend> TakePrepared() const;

    SdlAudioSession session_;
    std::mutex pathMutex_;
    std::optional<OutputPath> listedPath_;
    // Null where no PulseAudio stream of ours can play.
    std::shared_ptr<PulseConnectionAhead> pulseAhead_;
    // Null where no PipeWire stream of ours can play.
    std::shared_ptr<PipeWireConnectionAhead> pipeWireAhead_;
    // The stream to the default PipeWire sink, prepared on a thread of its own from the start
    // (null where none could be) until the first device takes it; empty once taken.
    mutable std::mutex preparedMutex_;
    mutable std::future<std::shared_ptr<PipeWireStreamBackend>> prepared_;
};

}  // namespace platform
