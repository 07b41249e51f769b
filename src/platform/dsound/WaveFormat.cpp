#include "platform/dsound/WaveFormat.h"

namespace platform {

WAVEFORMATEX ToWaveFormat(const PcmFormat& format) {
    WAVEFORMATEX record;
    record.wFormatTag = WAVE_FORMAT_PCM;
    record.nChannels = format.channels;
    record.nSamplesPerSec = format.rate;
    record.nBlockAlign = static_cast<std::uint16_t>(format.FrameBytes());
    record.nAvgBytesPerSec = format.rate * format.FrameBytes();
    record.wBitsPerSample = format.bits;
    record.cbSize = 0;
    return record;
}

PcmFormat FromWaveFormat(const WAVEFORMATEX& format) {
    return {format.nSamplesPerSec, format.nChannels, format.wBitsPerSample};
}

HRESULT CheckPcmFormat(const WAVEFORMATEX& format) {
    const bool playable =
        format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
        (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
        format.nSamplesPerSec >= kMinSampleRate && format.nSamplesPerSec <= kMaxSampleRate;
    if (!playable) return DSERR_BADFORMAT;
    const std::uint32_t frameBytes = FromWaveFormat(format).FrameBytes();
    if (format.nBlockAlign != frameBytes ||
        format.nAvgBytesPerSec != frameBytes * format.nSamplesPerSec) {
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

HRESULT CopyWaveFormat(const PcmFormat& source, WAVEFORMATEX* format, std::uint32_t allocated,
                       std::uint32_t* written) {
    if (format == nullptr && written == nullptr) return DSERR_INVALIDPARAM;
    if (format != nullptr) {
        if (allocated < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        *format = ToWaveFormat(source);
    }
    if (written != nullptr) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

}  // namespace platform
