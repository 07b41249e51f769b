#pragma once
// The output stream on an SDL2 audio device, in exactly the format asked for (SDL converts for
// the device when it must), its callback rendering through the software mixer.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "StreamBackend.h"

namespace platform {

// Frames of one SDL buffer: SDL2 asks the sound server for this much latency. Measured on a
// PulseAudio null sink (see the sound output notes in the report): 128 and 256 frames drop
// out, 512 is mostly clean, 1024 is clean.
constexpr std::uint16_t kOutputBufferFrames = 512;

class SdlStreamBackend : public StreamBackend {
  public:
    // `deviceName` as SDL lists it; empty for the system's default output.
    explicit SdlStreamBackend(std::string deviceName);
    ~SdlStreamBackend() override;

    HRESULT Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) override;
    bool IsOpen() const override { return device_ != 0; }
    void Start() override;
    void Close() override;
    bool Lost() const override;

  private:
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes);

    const std::string deviceName_;
    SDL_AudioDeviceID device_ = 0;
    SoftwareMixer* mixer_ = nullptr;
    std::uint32_t frameBytes_ = 0;
    bool started_ = false;
};

}  // namespace platform
