/*
 * Plays the mixer through an SDL audio device whose callback thread pulls the frames. Open leaves
 * the device paused, Start lets the callback run, and Close ends it before the mixer is forgotten.
 * The format granted at opening sets the frame size and the timeline the callback works with.
 */
#include "platform/output/SdlStreamBackend.h"

#include <utility>

#include "platform/mixer/SoftwareMixer.h"
#include "platform/system/Clock.h"

namespace platform {

SdlStreamBackend::SdlStreamBackend(std::string deviceName) : deviceName_(std::move(deviceName)) {}

SdlStreamBackend::~SdlStreamBackend() {
    Close();
}

bool SdlStreamBackend::Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) {
    Close();
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(wanted.rate);
    want.format = wanted.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(wanted.channels);
    // Tuned sizes end at 8192, so the cast to 16 bits loses nothing.
    want.samples = static_cast<Uint16>(OutputBufferFrames(kOutputBufferFrames));
    want.callback = &SdlStreamBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const char* name = deviceName_.empty() ? nullptr : deviceName_.c_str();
    // The last 0 allows no change of format: SDL converts instead of handing back another one.
    device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (device_ == 0) return false;
    *granted = {static_cast<std::uint32_t>(have.freq), have.channels,
                static_cast<std::uint16_t>(SDL_AUDIO_BITSIZE(have.format))};
    // Set after opening without a lock, because a newly opened device is paused and does not call
    // back until Start.
    mixer_ = &mixer;
    frameBytes_ = granted->FrameBytes();
    timeline_.Restart(granted->rate);
    NoteOutputBuffer(have.samples, granted->rate);
    return true;
}

void SdlStreamBackend::Start() {
    if (device_ == 0 || started_) return;
    SDL_PauseAudioDevice(device_, 0);
    started_ = true;
}

void SdlStreamBackend::Close() {
    if (device_ == 0) return;
    // Returns only once the callback has finished, so mixer_ may be cleared after it.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_ = nullptr;
    started_ = false;
}

bool SdlStreamBackend::Lost() const {
    return started_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SDLCALL SdlStreamBackend::Callback(void* self, Uint8* stream, int bytes) noexcept {
    // Runs on the output's thread: it must never throw.
    static_assert(noexcept(Callback(self, stream, bytes)));
    auto& backend = *static_cast<SdlStreamBackend*>(self);
    // With 16-bit stereo a frame is 4 bytes, so 4096 bytes make 1024 frames.
    const auto frames = static_cast<std::uint32_t>(bytes) / backend.frameBytes_;
    backend.mixer_->Render(stream, frames, backend.timeline_.NextBlock(SteadyNowNs(), frames));
}

}  // namespace platform
