#pragma once
// The SDL output of one preview, on the system's default device: it plays the ring's bytes in
// the source's format (SDL converts them for the device) and, once the ring is drained, a
// stretch of silence, so the sound server has played the end of the sound before the device
// closes. The callback only copies bytes and moves atomic counters.

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "platform/preview/WavePreviewRing.h"
#include "platform/preview/WavePreviewSource.h"

namespace platform {

// Silence played after the sound before the preview counts as finished.
constexpr std::uint32_t kWavePreviewTailMs = 250;

class WavePreviewDevice {
  public:
    // Opens the default output, paused; IsOpen() is false when SDL cannot open it.
    WavePreviewDevice(const WavePreviewFormat& format, WavePreviewRing& ring);
    // Closes the device; its callback has returned for good by then.
    ~WavePreviewDevice();
    WavePreviewDevice(const WavePreviewDevice&) = delete;
    WavePreviewDevice& operator=(const WavePreviewDevice&) = delete;

    bool IsOpen() const { return device_ != 0; }
    void Start();
    // The ring was drained and the silence after it has been played.
    bool Finished() const noexcept { return finished_.load(std::memory_order_acquire); }

  private:
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes) noexcept;
    void Render(std::uint8_t* out, std::size_t bytes) noexcept;

    WavePreviewRing& ring_;
    SDL_AudioDeviceID device_ = 0;
    std::uint8_t silence_ = 0;
    std::uint64_t tailBytesLeft_;  // the callback's own
    std::atomic<bool> finished_{false};
};

}  // namespace platform
