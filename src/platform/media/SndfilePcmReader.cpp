/*
 * Converts the decoder's output into the layout the caller's buffer needs. Read picks the path by
 * sample kind: four kinds let libsndfile write straight into the output, while 8-bit and 24-bit
 * samples are decoded in chunks into scratch memory and packed one by one. Skip uses the same
 * chunked loop with a store that does nothing.
 */
#include "platform/media/SndfilePcmReader.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::size_t kScratchSamples = 8192;

// At least one whole frame must fit. With more channels than 8192 samples, a chunk would otherwise
// round down to 0 frames and the loop in ReadThroughScratch would never advance.
std::size_t ScratchSize(int channels) {
    return std::max(kScratchSamples, static_cast<std::size_t>(channels));
}

// Wave files store 8-bit samples unsigned, centred on 128.
std::uint8_t* StoreUnsigned8(std::int16_t sample, std::uint8_t* out) {
    *out = static_cast<std::uint8_t>((sample >> 8) + 128);
    return out + 1;
}

// libsndfile hands 24-bit samples in the high bits of an int; wave files store the three
// bytes little-endian.
std::uint8_t* StoreSigned24(std::int32_t sample, std::uint8_t* out) {
    // Shifting an unsigned copy keeps the sign out of the shifts: 0x12345600 is stored as 56 34
    // 12, and the lowest byte is dropped.
    const auto bits = static_cast<std::uint32_t>(sample);
    out[0] = static_cast<std::uint8_t>(bits >> 8);
    out[1] = static_cast<std::uint8_t>(bits >> 16);
    out[2] = static_cast<std::uint8_t>(bits >> 24);
    return out + 3;
}

}  // namespace

SndfilePcmReader::SndfilePcmReader(PcmSampleKind kind, int channels)
    : kind_(kind), channels_(channels), shorts_(ScratchSize(channels)) {
    if (kind == PcmSampleKind::Signed24) ints_.resize(ScratchSize(channels));
}

template <typename Sample, typename ReadFrames, typename Store>
sf_count_t SndfilePcmReader::ReadThroughScratch(SNDFILE* file, std::vector<Sample>& scratch,
                                                sf_count_t frames, ReadFrames readFrames,
                                                Store store) {
    // Whole frames only: 3 channels give 8192 / 3 = 2730 frames, leaving two samples of the
    // scratch unused.
    const auto chunk = static_cast<sf_count_t>(scratch.size()) / channels_;
    sf_count_t done = 0;
    while (done < frames) {
        const sf_count_t wanted = std::min(chunk, frames - done);
        const sf_count_t got = readFrames(file, scratch.data(), wanted);
        // A negative count is taken as no frames, so the total never shrinks.
        const sf_count_t samples = std::max<sf_count_t>(got, 0) * channels_;
        for (sf_count_t i = 0; i < samples; ++i) store(scratch[static_cast<std::size_t>(i)]);
        done += std::max<sf_count_t>(got, 0);
        if (got < wanted) break;
    }
    return done;
}

sf_count_t SndfilePcmReader::Read(SNDFILE* file, void* out, sf_count_t frames) {
    switch (kind_) {
        case PcmSampleKind::Signed16:
            return sf_readf_short(file, static_cast<short*>(out), frames);
        case PcmSampleKind::Signed32:
            return sf_readf_int(file, static_cast<int*>(out), frames);
        case PcmSampleKind::Float32:
            return sf_readf_float(file, static_cast<float*>(out), frames);
        case PcmSampleKind::Float64:
            return sf_readf_double(file, static_cast<double*>(out), frames);
        case PcmSampleKind::Unsigned8: {
            auto* bytes = static_cast<std::uint8_t*>(out);
            // The lambda advances the output pointer by reference, so it runs on from chunk to
            // chunk.
            return ReadThroughScratch(file, shorts_, frames, sf_readf_short,
                                      [&](std::int16_t s) { bytes = StoreUnsigned8(s, bytes); });
        }
        case PcmSampleKind::Signed24: {
            auto* bytes = static_cast<std::uint8_t*>(out);
            return ReadThroughScratch(file, ints_, frames, sf_readf_int,
                                      [&](std::int32_t s) { bytes = StoreSigned24(s, bytes); });
        }
    }
    return 0;
}

sf_count_t SndfilePcmReader::Skip(SNDFILE* file, sf_count_t frames) {
    // The shorts serve every sample kind here, as the constructor allocates them for all; the ints
    // are there for 24-bit only.
    return ReadThroughScratch(file, shorts_, frames, sf_readf_short, [](std::int16_t) {});
}

}  // namespace platform
