#pragma once
// The output stream on an SDL2 audio device, in exactly the format asked for (SDL converts for
// the device when it must), its callback rendering through the software mixer.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/output/StreamBackend.h"
#include "platform/output/StreamTimeline.h"

namespace platform {

// Frames of one SDL buffer; SDL2 asks the sound server for about this much latency (23 ms at
// 44.1 kHz). The smallest size that plays without gaps on a quiet machine (the figures are in
// bench/results/).
constexpr std::uint16_t kOutputBufferFrames = 1024;

class SdlStreamBackend : public StreamBackend {
  public:
    // `deviceName` as SDL lists it; empty for the system's default output.
    explicit SdlStreamBackend(std::string deviceName);
    ~SdlStreamBackend() override;

    bool Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) override;
    bool IsOpen() const override { return device_ != 0; }
    void Start() override;
    void Close() override;
    bool Lost() const override;

  private:
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes) noexcept;

    const std::string deviceName_;
    SDL_AudioDeviceID device_ = 0;
    SoftwareMixer* mixer_ = nullptr;
    std::uint32_t frameBytes_ = 0;
    StreamTimeline timeline_;  // the callback's
    bool started_ = false;
};

}  // namespace platform
