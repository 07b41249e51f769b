#pragma once
// An opened output device (IDirectSound): records the cooperative level and the speaker
// configuration, hands out the primary buffer and secondary buffers, and owns the output
// stream and the software mixer that every buffer of the device plays through.
//
// The stream opens lazily: when the primary buffer's format is set, or when a buffer first
// plays (then in the device's own format). A stream the system took away marks every buffer
// made so far as lost; the next buffer created reopens the stream.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/dsound/DSound.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/mixer/SoftwareMixer.h"
#include "platform/output/StreamBackend.h"

namespace platform {

class SoundDevice : public IDirectSound, public std::enable_shared_from_this<SoundDevice> {
  public:
    // `ownFormat`: the device's own format, used until a format is set.
    SoundDevice(std::shared_ptr<StreamBackend> backend, const PcmFormat& ownFormat);
    ~SoundDevice() override;

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer,
                              void* outer) override;
    HRESULT SetCooperativeLevel(void* window, std::uint32_t level) override;
    HRESULT SetSpeakerConfig(std::uint32_t config) override;

    // What the device recorded; the level is 0 until one was set.
    std::uint32_t CooperativeLevel() const;
    void* CooperativeWindow() const;
    std::uint32_t SpeakerConfig() const;

    // The stream's format: what it was granted, or the device's own before it opened.
    PcmFormat Format() const;
    // Opens the stream in `format`, or reopens it when it runs in another one.
    HRESULT SetFormat(const PcmFormat& format);
    // Opens the stream (in the current format) if needed and starts it.
    HRESULT Start();
    bool Lost() const;
    SoftwareMixer& Mixer() { return mixer_; }

  private:
    HRESULT CreatePrimaryBuffer(const DSBUFFERDESC& desc, LPDIRECTSOUNDBUFFER* buffer);
    HRESULT OpenStreamLocked(const PcmFormat& format);
    HRESULT RecoverLocked();

    mutable std::mutex mutex_;
    SoftwareMixer mixer_;
    const std::shared_ptr<StreamBackend> backend_;
    PcmFormat format_;
    bool started_ = false;
    std::uint32_t level_ = 0;
    void* window_ = nullptr;
    std::uint32_t speakerConfig_ = DSSPEAKER_STEREO;
    std::weak_ptr<IDirectSoundBuffer> primary_;
};

}  // namespace platform
