/*
 * Maps a libsndfile format to the sample layout handed out, and from that layout fills the PCM
 * record. PcmSampleKindOf makes the choice, BytesPerSample gives its width, and DescribePcmFormat
 * derives the block and byte rates from both after checking that they fit. SeeksExactly classifies
 * the same format separately, by whether its frames can be addressed directly.
 */
#include "platform/media/SndfileFormat.h"

#include <cstdint>
#include <limits>

#include "platform/media/MediaErrors.h"
#include "platform/media/MediaTime.h"

namespace platform {
namespace {

constexpr std::uint16_t kWaveFormatIeeeFloat = 3;

bool IsCompressedContainer(int sfFormat) {
    // FLAC stores its sample width as a PCM subtype, yet its data is compressed.
    return (sfFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC;
}

bool IsFloat(PcmSampleKind kind) {
    return kind == PcmSampleKind::Float32 || kind == PcmSampleKind::Float64;
}

}  // namespace

PcmSampleKind PcmSampleKindOf(int sfFormat) {
    // Tested before the subtype, since a 24-bit FLAC file would otherwise match SF_FORMAT_PCM_24
    // and be handed out as Signed24.
    if (IsCompressedContainer(sfFormat)) return PcmSampleKind::Signed16;
    switch (sfFormat & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_S8:
            return PcmSampleKind::Unsigned8;
        case SF_FORMAT_PCM_24:
            return PcmSampleKind::Signed24;
        case SF_FORMAT_PCM_32:
            return PcmSampleKind::Signed32;
        case SF_FORMAT_FLOAT:
            return PcmSampleKind::Float32;
        case SF_FORMAT_DOUBLE:
            return PcmSampleKind::Float64;
        // Takes in 16-bit PCM as well as the compressed subtypes.
        default:
            return PcmSampleKind::Signed16;
    }
}

int BytesPerSample(PcmSampleKind kind) {
    switch (kind) {
        case PcmSampleKind::Unsigned8:
            return 1;
        case PcmSampleKind::Signed16:
            return 2;
        case PcmSampleKind::Signed24:
            return 3;
        case PcmSampleKind::Signed32:
        case PcmSampleKind::Float32:
            return 4;
        case PcmSampleKind::Float64:
            return 8;
    }
    return 2;
}

bool SeeksExactly(int sfFormat) {
    if (IsCompressedContainer(sfFormat)) return true;
    switch (sfFormat & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return true;
        // A subtype not listed counts as inexact, so a new one must be added above before its
        // seeks are relied on.
        default:
            return false;
    }
}

HRESULT DescribePcmFormat(const SF_INFO& info, WAVEFORMATEX* format) {
    const PcmSampleKind kind = PcmSampleKindOf(info.format);
    const auto bytes = static_cast<std::int64_t>(BytesPerSample(kind));
    // Worked out in 64 bits so that the limits below see the true products: 24-bit stereo at 48000
    // gives 3 * 2 = 6 bytes a frame and 288000 a second.
    const std::int64_t blockAlign = bytes * info.channels;
    const std::int64_t bytesPerSecond = blockAlign * info.samplerate;
    // The rate is known to be positive before its unsigned cast. The byte rate needs its own
    // limit: a block of 65535 bytes at 1000000 frames a second passes the other tests but exceeds
    // 32 bits. On refusal `format` is left untouched.
    if (info.channels < 1 || info.samplerate < 1 ||
        static_cast<std::uint32_t>(info.samplerate) > kMaxMediaSampleRate ||
        blockAlign > std::numeric_limits<std::uint16_t>::max() ||
        bytesPerSecond > std::numeric_limits<std::uint32_t>::max()) {
        return MEDIA_E_FORMATRANGE;
    }
    *format = WAVEFORMATEX{};
    format->wFormatTag = IsFloat(kind) ? kWaveFormatIeeeFloat : WAVE_FORMAT_PCM;
    format->nChannels = static_cast<std::uint16_t>(info.channels);
    format->nSamplesPerSec = static_cast<std::uint32_t>(info.samplerate);
    format->nAvgBytesPerSec = static_cast<std::uint32_t>(bytesPerSecond);
    format->nBlockAlign = static_cast<std::uint16_t>(blockAlign);
    format->wBitsPerSample = static_cast<std::uint16_t>(bytes * 8);
    return 0;
}

}  // namespace platform
