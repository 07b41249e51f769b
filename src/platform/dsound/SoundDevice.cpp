#include "platform/dsound/SoundDevice.h"

#include <new>
#include <utility>

#include "platform/dsound/PrimarySoundBuffer.h"
#include "platform/dsound/SecondarySoundBuffer.h"

namespace platform {

namespace {

// dwSize of the buffer description as the program fills it (the Windows record's size).
constexpr std::uint32_t kBufferDescSize = 36;

}  // namespace

SoundDevice::SoundDevice(std::shared_ptr<StreamBackend> backend, const PcmFormat& ownFormat)
    : backend_(std::move(backend)), format_(ownFormat) {
    mixer_.SetStreamFormat(ownFormat);
}

SoundDevice::~SoundDevice() {
    backend_->Close();
}

HRESULT SoundDevice::CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer,
                                       void* outer) {
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (desc == nullptr || buffer == nullptr || desc->dwSize != kBufferDescSize) {
        return DSERR_INVALIDPARAM;
    }
    if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) return CreatePrimaryBuffer(*desc, buffer);
    {
        std::lock_guard lock(mutex_);
        if (backend_->Lost()) {
            const HRESULT recovered = RecoverLocked();
            if (recovered != DS_OK) return recovered;
        }
    }
    return SecondarySoundBuffer::Create(shared_from_this(), *desc, buffer);
}

HRESULT SoundDevice::CreatePrimaryBuffer(const DSBUFFERDESC& desc, LPDIRECTSOUNDBUFFER* buffer) {
    if (desc.dwBufferBytes != 0 || desc.lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    // One primary buffer per device: every request gets the same object while it lives.
    LPDIRECTSOUNDBUFFER primary = primary_.lock();
    if (!primary) {
        primary = std::make_shared<PrimarySoundBuffer>(shared_from_this());
        primary_ = primary;
    }
    *buffer = primary;
    return DS_OK;
}

HRESULT SoundDevice::SetCooperativeLevel(void* window, std::uint32_t level) {
    if (level < DSSCL_NORMAL || level > DSSCL_EXCLUSIVE) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    window_ = window;
    level_ = level;
    return DS_OK;
}

HRESULT SoundDevice::SetSpeakerConfig(std::uint32_t config) {
    std::lock_guard lock(mutex_);
    speakerConfig_ = config;
    return DS_OK;
}

std::uint32_t SoundDevice::CooperativeLevel() const {
    std::lock_guard lock(mutex_);
    return level_;
}

void* SoundDevice::CooperativeWindow() const {
    std::lock_guard lock(mutex_);
    return window_;
}

std::uint32_t SoundDevice::SpeakerConfig() const {
    std::lock_guard lock(mutex_);
    return speakerConfig_;
}

PcmFormat SoundDevice::Format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

HRESULT SoundDevice::SetFormat(const PcmFormat& format) {
    std::lock_guard lock(mutex_);
    const bool lost = backend_->Lost();
    if (backend_->IsOpen() && !lost && format == format_) return DS_OK;
    if (lost) mixer_.RetireAll();
    const HRESULT opened = OpenStreamLocked(format);
    if (opened == DS_OK && started_) backend_->Start();
    return opened;
}

HRESULT SoundDevice::Start() {
    std::lock_guard lock(mutex_);
    if (!backend_->IsOpen()) {
        const HRESULT opened = OpenStreamLocked(format_);
        if (opened != DS_OK) return opened;
    }
    backend_->Start();
    started_ = true;
    return DS_OK;
}

bool SoundDevice::Lost() const {
    std::lock_guard lock(mutex_);
    return backend_->Lost();
}

HRESULT SoundDevice::OpenStreamLocked(const PcmFormat& format) {
    backend_->Close();
    PcmFormat granted;
    if (!backend_->Open(format, mixer_, &granted)) return DSERR_NODRIVER;
    // The stream is open but not started: no pass runs while the mixer changes format.
    try {
        mixer_.SetStreamFormat(granted);
    } catch (const std::bad_alloc&) {
        backend_->Close();
        return DSERR_OUTOFMEMORY;
    }
    format_ = granted;
    return DS_OK;
}

HRESULT SoundDevice::RecoverLocked() {
    // The buffers made on the lost stream stay lost; new ones play on the reopened stream.
    mixer_.RetireAll();
    const HRESULT opened = OpenStreamLocked(format_);
    if (opened != DS_OK) return DSERR_NODRIVER;
    if (started_) backend_->Start();
    return DS_OK;
}

}  // namespace platform
