/*
 * Gives the program control of the device's output stream in the shape of a DirectSound buffer.
 * Format and start requests are checked here and then passed to the shared SoundDevice, which
 * holds the format and the cooperative level. The calls that would need samples, a cursor or gains
 * answer with a fixed error.
 */
#include "platform/dsound/PrimarySoundBuffer.h"

#include <utility>

#include "platform/dsound/SoundDevice.h"
#include "platform/dsound/WaveFormat.h"
#include "platform/mixer/PcmFormat.h"

namespace platform {

PrimarySoundBuffer::PrimarySoundBuffer(std::shared_ptr<SoundDevice> device)
    : device_(std::move(device)) {}

HRESULT PrimarySoundBuffer::GetFormat(WAVEFORMATEX* format, std::uint32_t sizeAllocated,
                                      std::uint32_t* sizeWritten) {
    // Read from the device on each call, so the answer follows a format set through any other
    // holder of the device.
    return CopyWaveFormat(device_->Format(), format, sizeAllocated, sizeWritten);
}

HRESULT PrimarySoundBuffer::SetFormat(const WAVEFORMATEX* format) {
    if (format == nullptr) return DSERR_INVALIDPARAM;
    // The level is tested before the format, so a caller at DSSCL_NORMAL gets
    // DSERR_PRIOLEVELNEEDED even for a format that would be refused.
    if (device_->CooperativeLevel() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    const HRESULT valid = CheckPcmFormat(*format);
    if (valid != DS_OK) return valid;
    return device_->SetFormat(FromWaveFormat(*format));
}

HRESULT PrimarySoundBuffer::Play(std::uint32_t reserved1, std::uint32_t priority,
                                 std::uint32_t flags) {
    // The flags must equal DSBPLAY_LOOPING exactly; 0 is refused too.
    if (reserved1 != 0 || priority != 0 || flags != DSBPLAY_LOOPING) return DSERR_INVALIDPARAM;
    // Loss is reported before any attempt to start, so the caller sees DSERR_BUFFERLOST rather
    // than a start error.
    if (device_->Lost()) return DSERR_BUFFERLOST;
    return device_->Start();
}

HRESULT PrimarySoundBuffer::Stop() {
    return DS_OK;
}

HRESULT PrimarySoundBuffer::GetCurrentPosition(std::uint32_t*, std::uint32_t*) {
    return DSERR_INVALIDCALL;
}

HRESULT PrimarySoundBuffer::SetCurrentPosition(std::uint32_t) {
    return DSERR_INVALIDCALL;
}

HRESULT PrimarySoundBuffer::Lock(std::uint32_t, std::uint32_t, void**, std::uint32_t*, void**,
                                 std::uint32_t*, std::uint32_t) {
    return DSERR_INVALIDCALL;
}

HRESULT PrimarySoundBuffer::Unlock(void*, std::uint32_t, void*, std::uint32_t) {
    return DSERR_INVALIDCALL;
}

HRESULT PrimarySoundBuffer::SetVolume(std::int32_t) {
    return DSERR_CONTROLUNAVAIL;
}

HRESULT PrimarySoundBuffer::SetPan(std::int32_t) {
    return DSERR_CONTROLUNAVAIL;
}

}  // namespace platform
