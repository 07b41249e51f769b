#pragma once
// Reads frames from libsndfile in the sample layout the media layer hands out. 16-bit, 32-bit
// and float samples go straight into the caller's memory; 8-bit and 24-bit samples pass
// through scratch memory allocated once, so reading never allocates.

#include <sndfile.h>

#include <cstdint>
#include <vector>

#include "platform/media/SndfileFormat.h"

namespace platform {

class SndfilePcmReader {
  public:
    SndfilePcmReader(PcmSampleKind kind, int channels);

    // Reads up to `frames` frames into `out`; returns the frames read, fewer only where the
    // data ends or the decoder fails.
    sf_count_t Read(SNDFILE* file, void* out, sf_count_t frames);

    // Decodes up to `frames` frames and drops them; returns the frames decoded.
    sf_count_t Skip(SNDFILE* file, sf_count_t frames);

  private:
    template <typename Sample, typename ReadFrames, typename Store>
    sf_count_t ReadThroughScratch(SNDFILE* file, std::vector<Sample>& scratch, sf_count_t frames,
                                  ReadFrames readFrames, Store store);

    PcmSampleKind kind_;
    int channels_;
    std::vector<std::int16_t> shorts_;
    std::vector<std::int32_t> ints_;
};

}  // namespace platform
