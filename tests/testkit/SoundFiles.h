#pragma once
// Sound files written at test time with libsndfile, from 16-bit samples, and the reference
// decode the tests compare the program's reading with.
//
// Samples are interleaved, channel by channel within a frame. 8-bit files store each sample
// as (s >> 8) + 128; 24- and 32-bit and float files store it scaled to their own width.

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

enum class SoundFileType {
    WavU8,
    WavS16,
    WavS24,
    WavS32,
    WavFloat,
    AiffS8,
    AiffS16,
    Flac16,
    Flac24,
    OggVorbis,
    OggOpus,
    Mp3,
};

// A sine tone at `amplitude` (of full scale): channel c plays `freq` × (c + 1).
std::vector<std::int16_t> ToneSamples(int channels, int rate, double seconds, double freq,
                                      double amplitude = 0.5);

// Deterministic noise with no period, so that a stretch read from the wrong place never
// matches the right one.
std::vector<std::int16_t> NoiseSamples(int channels, int rate, double seconds,
                                       std::uint32_t seed = 1);

// Writes `samples` as a file of `type`; raises std::runtime_error with libsndfile's reason.
void WriteSamples(const std::string& path, SoundFileType type, int channels, int rate,
                  const std::vector<std::int16_t>& samples);

void WriteTone(const std::string& path, SoundFileType type, int channels, int rate, double seconds,
               double freq);

// Every frame libsndfile decodes from `path` in one pass from the start, as 16-bit samples.
std::vector<std::int16_t> DecodeAll16(const std::string& path);

// The libsndfile format word of `type` (major format and subtype).
int SndfileFormatOf(SoundFileType type);

// The kinds of file drum kits are mostly made of, named by their usual extension: what the
// benchmarks measure the reader and the channels on.
struct NamedFileType {
    const char* name;
    SoundFileType type;
};
inline constexpr NamedFileType kKitFileTypes[] = {
    {"wav", SoundFileType::WavS16},
    {"flac", SoundFileType::Flac16},
    {"ogg", SoundFileType::OggVorbis},
    {"mp3", SoundFileType::Mp3},
};

}  // namespace testkit
