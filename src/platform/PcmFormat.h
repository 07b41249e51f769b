#pragma once
// The PCM layouts the sound output plays: 8-bit unsigned or 16-bit signed samples, one or two
// interleaved channels, 100 to 100000 frames a second.

#include <cstdint>

#include "DSound.h"

namespace platform {

constexpr std::uint32_t kMinSampleRate = 100;
constexpr std::uint32_t kMaxSampleRate = 100000;

struct PcmFormat {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;

    std::uint32_t FrameBytes() const { return channels * bits / 8u; }
    bool operator==(const PcmFormat&) const = default;
};

WAVEFORMATEX ToWaveFormat(const PcmFormat& format);
PcmFormat FromWaveFormat(const WAVEFORMATEX& format);

// DS_OK for a record describing a layout above; DSERR_BADFORMAT for another format tag,
// channel count, sample width or rate; DSERR_INVALIDPARAM when its block align or byte rate
// contradict the rest of the record.
HRESULT CheckPcmFormat(const WAVEFORMATEX& format);

// GetFormat as the buffers answer it: `format` (18 bytes allocated at least) receives the
// record, `written` its size; either may be null, not both.
HRESULT CopyWaveFormat(const PcmFormat& source, WAVEFORMATEX* format, std::uint32_t allocated,
                       std::uint32_t* written);

}  // namespace platform
