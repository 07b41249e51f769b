#pragma once
// Holds SDL2's audio subsystem for the lifetime of the object. Unless SDL_AUDIODRIVER chooses
// a driver, SDL's native PipeWire driver is tried first (lower latency than its PulseAudio
// driver on a PipeWire desktop), then SDL's own choice.

#include <string>

namespace platform {

class SdlAudioSession {
  public:
    SdlAudioSession();
    ~SdlAudioSession();
    SdlAudioSession(const SdlAudioSession&) = delete;
    SdlAudioSession& operator=(const SdlAudioSession&) = delete;

    bool Ready() const { return ready_; }
    // The driver in use ("pipewire", "pulseaudio", "dummy"...), empty when none started.
    std::string Driver() const;

  private:
    bool ready_ = false;
};

}  // namespace platform
