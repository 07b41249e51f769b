#pragma once
// The wave format record as the sound buffers take and give it, to and from the mixer's PCM
// layout.

#include <cstdint>

#include "platform/dsound/DSound.h"
#include "platform/mixer/PcmFormat.h"

namespace platform {

WAVEFORMATEX ToWaveFormat(const PcmFormat& format);
PcmFormat FromWaveFormat(const WAVEFORMATEX& format);

// DS_OK for a record describing a layout the mixer plays; DSERR_BADFORMAT for another format
// tag, channel count, sample width or rate; DSERR_INVALIDPARAM when its block align or byte
// rate contradict the rest of the record.
HRESULT CheckPcmFormat(const WAVEFORMATEX& format);

// GetFormat as the buffers answer it: `format` (18 bytes allocated at least) receives the
// record, `written` its size; either may be null, not both.
HRESULT CopyWaveFormat(const PcmFormat& source, WAVEFORMATEX* format, std::uint32_t allocated,
                       std::uint32_t* written);

}  // namespace platform
