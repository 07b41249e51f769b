/*
 * Makes test signals as interleaved 16-bit samples, writes them through libsndfile in a chosen
 * container and encoding, and reads sound files back as 16-bit samples. WriteTone joins
 * ToneSamples to WriteSamples, which gets libsndfile's format code from SndfileFormatOf. Failures
 * to open or to write in full are thrown by Require with the path and libsndfile's message.
 */
#include "testkit/SoundFiles.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace testkit {
namespace {

void Require(bool condition, const std::string& what, const std::string& path) {
    // A null handle asks libsndfile for its last general error, which is the one available when
    // sf_open has returned no file.
    if (!condition) throw std::runtime_error(what + " " + path + ": " + sf_strerror(nullptr));
}

}  // namespace

int SndfileFormatOf(SoundFileType type) {
    switch (type) {
        case SoundFileType::WavU8:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
        case SoundFileType::WavS16:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case SoundFileType::WavS24:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        case SoundFileType::WavS32:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_32;
        case SoundFileType::WavFloat:
            return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        case SoundFileType::AiffS8:
            return SF_FORMAT_AIFF | SF_FORMAT_PCM_S8;
        case SoundFileType::AiffS16:
            return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
        case SoundFileType::Flac16:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case SoundFileType::Flac24:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
        case SoundFileType::OggVorbis:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SoundFileType::OggOpus:
            return SF_FORMAT_OGG | SF_FORMAT_OPUS;
        case SoundFileType::Mp3:
            return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    // Reached only by a value outside the cases above, such as an integer cast to the type.
    throw std::logic_error("unknown sound file type");
}

std::vector<std::int16_t> ToneSamples(int channels, int rate, double seconds, double freq,
                                      double amplitude) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (int c = 0; c < channels; ++c) {
            // Each channel has its own multiple of the frequency, so mixed-up channels show: at
            // 440 Hz the first carries 440 and the second 880. The phase comes from the frame
            // index rather than a running sum, so rounding errors do not build up.
            const double phase = 2 * std::numbers::pi * freq * (c + 1) * frame / rate;
            samples[frame * channels + c] =
                static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(phase)));
        }
    }
    return samples;
}

// The same seed gives the same samples on every run, since the state is plain 32-bit arithmetic
// that wraps.
std::vector<std::int16_t> NoiseSamples(int channels, int rate, double seconds, std::uint32_t seed) {
    const auto count = static_cast<std::size_t>(std::llround(seconds * rate)) * channels;
    std::vector<std::int16_t> samples(count);
    std::uint32_t state = seed;
    for (std::int16_t& sample : samples) {
        // Only the upper 16 bits are used below, as the low bits of such a generator repeat after
        // short periods. They give 0 to 65535, halved 0 to 32767, and so samples from -16384 to
        // 16383.
        state = state * 1664525u + 1013904223u;  // a linear congruential generator
        // Half scale keeps lossy encoders away from clipping.
        sample = static_cast<std::int16_t>(static_cast<std::int32_t>(state >> 16) / 2 - 16384);
    }
    return samples;
}

void WriteSamples(const std::string& path, SoundFileType type, int channels, int rate,
                  const std::vector<std::int16_t>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SndfileFormatOf(type);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    Require(file != nullptr, "cannot create", path);
    // Float files hold samples within ±1.0, as every program that reads them expects.
    sf_command(file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
    // Counted in whole frames: 7 samples in 2 channels make 3 frames, and the odd one is not
    // written.
    const auto frames = static_cast<sf_count_t>(samples.size() / channels);
    const sf_count_t written = sf_writef_short(file, samples.data(), frames);
    // Closed before the count is checked, so that a short write does not leave the file open when
    // Require throws.
    sf_close(file);
    Require(written == frames, "cannot write", path);
}

void WriteTone(const std::string& path, SoundFileType type, int channels, int rate, double seconds,
               double freq) {
    WriteSamples(path, type, channels, rate, ToneSamples(channels, rate, seconds, freq));
}

// Returns the samples interleaved, without the file's rate or channel count.
std::vector<std::int16_t> DecodeAll16(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    Require(file != nullptr, "cannot open", path);
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> chunk(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t got = 0;
    while ((got = sf_readf_short(file, chunk.data(), 4096)) > 0) {
        // The read counts frames, not samples, and the last chunk is usually part full: 1000
        // stereo frames append 2000 values.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    sf_close(file);
    return samples;
}

}  // namespace testkit
