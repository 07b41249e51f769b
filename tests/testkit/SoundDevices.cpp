/*
 * Sets up DirectSound objects for tests in the order the API wants: device, cooperative level,
 * primary buffer and its format, then secondary buffers and their contents. Errors come back as
 * result codes, and nothing made before a failure is released here.
 */
#include "testkit/SoundDevices.h"

#include <cstring>

#include "platform/dsound/WaveFormat.h"

namespace testkit {

HRESULT OpenDefaultDevice(platform::SoundSystem& system, const platform::PcmFormat& format,
                          LPDIRECTSOUND* device, LPDIRECTSOUNDBUFFER* primary) {
    if (const HRESULT result = system.Create("", device); result != DS_OK) return result;
    // Has to precede SetFormat, which DirectSound refuses on a primary buffer below the priority
    // level.
    if (const HRESULT result = (*device)->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        result != DS_OK) {
        return result;
    }
    DSBUFFERDESC desc;
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (const HRESULT result = (*device)->CreateSoundBuffer(&desc, primary, nullptr);
        result != DS_OK) {
        return result;
    }
    const WAVEFORMATEX wave = platform::ToWaveFormat(format);
    if (const HRESULT result = (*primary)->SetFormat(&wave); result != DS_OK) return result;
    return (*primary)->Play(0, 0, DSBPLAY_LOOPING);
}

HRESULT CreateBuffer(IDirectSound& device, const platform::PcmFormat& format, std::uint32_t frames,
                     std::uint32_t caps, LPDIRECTSOUNDBUFFER* buffer) {
    const WAVEFORMATEX wave = platform::ToWaveFormat(format);
    DSBUFFERDESC desc;
    desc.dwSize = 36;
    desc.dwFlags = caps;
    // DirectSound counts in bytes: 1000 frames of 4 bytes each ask for 4000.
    desc.dwBufferBytes = frames * format.FrameBytes();
    desc.lpwfxFormat = &wave;
    return device.CreateSoundBuffer(&desc, buffer, nullptr);
}

// Lock may split the range at the buffer's end. In a buffer of 1000 bytes, writing 300 at offset
// 900 gives regions of 100 and 200 bytes, the second one at the buffer's start. Without a wrap the
// second region is empty and its copy is skipped.
HRESULT WriteBuffer(IDirectSoundBuffer& buffer, std::uint32_t offset,
                    const std::vector<std::uint8_t>& bytes) {
    void* region1 = nullptr;
    void* region2 = nullptr;
    std::uint32_t bytes1 = 0;
    std::uint32_t bytes2 = 0;
    if (const HRESULT result = buffer.Lock(offset, static_cast<std::uint32_t>(bytes.size()),
                                           &region1, &bytes1, &region2, &bytes2, 0);
        result != DS_OK) {
        return result;
    }
    std::memcpy(region1, bytes.data(), bytes1);
    if (bytes2 > 0) std::memcpy(region2, bytes.data() + bytes1, bytes2);
    return buffer.Unlock(region1, bytes1, region2, bytes2);
}

}  // namespace testkit
