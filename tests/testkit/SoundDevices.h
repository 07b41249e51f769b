#pragma once
// A sound device opened the way the program opens one, and secondary buffers made and filled
// through the DirectSound calls, for tests and benchmarks that drive the sound layer directly.
// Each returns the first result that is not DS_OK, or DS_OK.

#include <cstdint>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/SoundSystem.h"
#include "platform/mixer/PcmFormat.h"

namespace testkit {

// The control flags the program's channels create their buffers with.
inline constexpr std::uint32_t kChannelCaps = 0x180E0;

// `system`'s default device at the priority level, its primary buffer set to `format` and
// playing, so that the device's stream runs in that format.
HRESULT OpenDefaultDevice(platform::SoundSystem& system, const platform::PcmFormat& format,
                          LPDIRECTSOUND* device, LPDIRECTSOUNDBUFFER* primary);

// A secondary buffer of `frames` frames in `format`.
HRESULT CreateBuffer(IDirectSound& device, const platform::PcmFormat& format, std::uint32_t frames,
                     std::uint32_t caps, LPDIRECTSOUNDBUFFER* buffer);

// Writes `bytes` at `offset` through Lock and Unlock, across the ring's end if need be.
HRESULT WriteBuffer(IDirectSoundBuffer& buffer, std::uint32_t offset,
                    const std::vector<std::uint8_t>& bytes);

}  // namespace testkit
