#include "platform/output/SdlAudioSession.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kPreferredDriver = "pipewire";

bool DriverBuiltIn(const char* name) {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        if (std::strcmp(SDL_GetAudioDriver(i), name) == 0) return true;
    }
    return false;
}

bool InitWithPreferredDriver() {
    if (std::getenv("SDL_AUDIODRIVER") != nullptr || !DriverBuiltIn(kPreferredDriver)) {
        return false;
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, kPreferredDriver);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return started;
}

}  // namespace

SdlAudioSession::SdlAudioSession() {
    // SDL's audio brings up its event subsystem, which would catch SIGINT/SIGTERM and turn them
    // into quit events nobody reads: the program must end when the system asks it to.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ready_ = InitWithPreferredDriver() || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlAudioSession::~SdlAudioSession() {
    if (ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioSession::Driver() const {
    const char* name = ready_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}

}  // namespace platform
