#pragma once
// A secondary buffer: a ring of the given size in its own PCM format that plays in a loop
// (or once) from its play cursor through the device's mixer, with volume and pan.
//
// Control calls may come from several threads; they are serialised here and never wait for
// the stream. Stop and SetCurrentPosition return once the mixer can no longer read the ring
// on the old terms, so the caller may rewrite all of it at once. While the buffer plays, write
// only what the cursor has passed (DirectSound's rule as well).

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/dsound/DSound.h"
#include "platform/mixer/MixerVoice.h"
#include "platform/mixer/PcmFormat.h"

namespace platform {

class SoundDevice;

class SecondarySoundBuffer : public IDirectSoundBuffer {
  public:
    // Checks `desc` (size 4 bytes to 256 MiB, a playable PCM format) and registers the new
    // buffer with the device's mixer: DSERR_INVALIDPARAM or DSERR_BADFORMAT for a bad
    // description, DSERR_OUTOFMEMORY, or DSERR_ALLOCATED when the mixer has no free voice.
    static HRESULT Create(std::shared_ptr<SoundDevice> device, const DSBUFFERDESC& desc,
                          LPDIRECTSOUNDBUFFER* buffer);
    ~SecondarySoundBuffer() override;

    HRESULT GetFormat(WAVEFORMATEX* format, std::uint32_t sizeAllocated,
                      std::uint32_t* sizeWritten) override;
    // DSERR_INVALIDCALL: a secondary buffer keeps the format it was made with.
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    // Flags 0 plays once to the end of the ring, DSBPLAY_LOOPING in a loop.
    HRESULT Play(std::uint32_t reserved1, std::uint32_t priority, std::uint32_t flags) override;
    HRESULT PlayHit(std::uint32_t flags, const HitCue& cue) override;
    HRESULT Stop() override;
    // Both cursors are the frame the mixer reads next.
    HRESULT GetCurrentPosition(std::uint32_t* playCursor, std::uint32_t* writeCursor) override;
    HRESULT SetCurrentPosition(std::uint32_t position) override;
    HRESULT Lock(std::uint32_t offset, std::uint32_t bytes, void** region1, std::uint32_t* bytes1,
                 void** region2, std::uint32_t* bytes2, std::uint32_t flags) override;
    HRESULT Unlock(void* region1, std::uint32_t bytes1, void* region2,
                   std::uint32_t bytes2) override;
    HRESULT SetVolume(std::int32_t volume) override;
    HRESULT SetPan(std::int32_t pan) override;

  private:
    SecondarySoundBuffer(std::shared_ptr<SoundDevice> device, const DSBUFFERDESC& desc);
    bool Lost() const;
    bool InRing(const void* region, std::uint32_t bytes) const;
    void ApplyGains();

    const std::shared_ptr<SoundDevice> device_;
    const PcmFormat format_;
    const std::uint32_t caps_;
    const std::uint32_t bytes_;
    const std::uint32_t frames_;
    const std::unique_ptr<std::uint8_t[]> ring_;
    MixerVoice voice_;
    bool registered_ = false;
    std::mutex mutex_;
    std::int32_t volume_ = 0;
    std::int32_t pan_ = 0;
};

}  // namespace platform
