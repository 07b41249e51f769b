#pragma once
// The primary buffer of a device: its format is the output stream's format, and playing it
// starts the stream. It holds no samples of its own: Lock, the cursor, volume and pan are not
// offered (the program creates it without control flags).

#include <memory>

#include "platform/dsound/DSound.h"

namespace platform {

class SoundDevice;

class PrimarySoundBuffer : public IDirectSoundBuffer {
  public:
    explicit PrimarySoundBuffer(std::shared_ptr<SoundDevice> device);

    HRESULT GetFormat(WAVEFORMATEX* format, std::uint32_t sizeAllocated,
                      std::uint32_t* sizeWritten) override;
    // Needs the priority cooperative level; (re)opens the stream in that format.
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    // DSBPLAY_LOOPING is required, as for DirectSound's primary buffer.
    HRESULT Play(std::uint32_t reserved1, std::uint32_t priority, std::uint32_t flags) override;
    // The stream keeps running for the secondary buffers.
    HRESULT Stop() override;
    HRESULT GetCurrentPosition(std::uint32_t* playCursor, std::uint32_t* writeCursor) override;
    HRESULT SetCurrentPosition(std::uint32_t position) override;
    HRESULT Lock(std::uint32_t offset, std::uint32_t bytes, void** region1, std::uint32_t* bytes1,
                 void** region2, std::uint32_t* bytes2, std::uint32_t flags) override;
    HRESULT Unlock(void* region1, std::uint32_t bytes1, void* region2,
                   std::uint32_t bytes2) override;
    HRESULT SetVolume(std::int32_t volume) override;
    HRESULT SetPan(std::int32_t pan) override;

  private:
    const std::shared_ptr<SoundDevice> device_;
};

}  // namespace platform
