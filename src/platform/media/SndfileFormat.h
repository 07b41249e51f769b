#pragma once
// What the media layer hands out for each libsndfile format: PCM files keep their own sample
// width (signed 8-bit becomes unsigned 8-bit, as wave files store it), compressed files
// decode to 16-bit; and whether libsndfile's seek lands exactly on a frame's samples.

#include <sndfile.h>

#include "platform/system/WinTypes.h"

namespace platform {

enum class PcmSampleKind { Unsigned8, Signed16, Signed24, Signed32, Float32, Float64 };

PcmSampleKind PcmSampleKindOf(int sfFormat);

int BytesPerSample(PcmSampleKind kind);

// True for uncompressed samples and FLAC, which libsndfile addresses frame by frame. Lossy
// decoders resume after a seek with samples that differ from a continuous decode (Vorbis can
// even land off the frame, MP3 differs in the last bit), so those files are decoded forward.
bool SeeksExactly(int sfFormat);

// The PCM record for a file of that format, channel count and rate; MEDIA_E_FORMATRANGE when
// the record or the media times cannot hold them.
HRESULT DescribePcmFormat(const SF_INFO& info, WAVEFORMATEX* format);

}  // namespace platform
