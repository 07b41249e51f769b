/*
 * Plays one preview's bytes through an SDL device and tells when the sound is over. The
 * constructor opens the device paused, and Start lets SDL call Callback on its own thread, where
 * Render fills each buffer from the ring. After the ring is drained, Render counts down the tail
 * and sets the flag that Finished reads.
 */
#include "platform/preview/WavePreviewDevice.h"

#include <cstring>

#include "platform/output/SdlStreamBackend.h"

namespace platform {

// The tail is counted in bytes, as buffers are: 16-bit stereo at 44100 Hz gives 4 * 44100 * 250 /
// 1000 = 44100.
WavePreviewDevice::WavePreviewDevice(const WavePreviewFormat& format, WavePreviewRing& ring)
    : ring_(ring),
      tailBytesLeft_(std::uint64_t{format.FrameBytes()} * static_cast<std::uint64_t>(format.rate) *
                     kWavePreviewTailMs / 1000) {
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = format.sdlFormat;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = kOutputBufferFrames;
    want.callback = &WavePreviewDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    silence_ = have.silence;
}

WavePreviewDevice::~WavePreviewDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void WavePreviewDevice::Start() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void SDLCALL WavePreviewDevice::Callback(void* self, Uint8* stream, int bytes) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(Callback(self, stream, bytes)));
    static_cast<WavePreviewDevice*>(self)->Render(stream, static_cast<std::size_t>(bytes));
}

void WavePreviewDevice::Render(std::uint8_t* out, std::size_t bytes) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(Render(out, bytes)));
    const std::size_t copied = ring_.Read(out, bytes);
    std::memset(out + copied, silence_, bytes - copied);
    // A short read before the end mark means the writer is late: that silence does not count
    // towards the tail.
    if (copied == bytes || !ring_.Drained() || Finished()) return;
    const std::uint64_t silent = bytes - copied;
    tailBytesLeft_ = silent < tailBytesLeft_ ? tailBytesLeft_ - silent : 0;
    if (tailBytesLeft_ == 0) finished_.store(true, std::memory_order_release);
}

}  // namespace platform
