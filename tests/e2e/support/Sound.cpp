/*
 * Loads, saves and slices sounds through libsndfile, and converts between frames and milliseconds.
 * Reading goes through open() and then mixDown(), so the rest works on one sample per frame. The
 * two conversions carry length() and segment(), and both depend on rate_, which the constructor
 * requires to be above zero.
 */
#include "support/Sound.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace e2e {
namespace {

using SndFile = std::unique_ptr<SNDFILE, decltype(&sf_close)>;

SndFile open(const std::filesystem::path& path, int mode, SF_INFO& info) {
    // unique_ptr does not call its deleter on null, so a failed open never reaches sf_close. With
    // no handle to ask, sf_strerror(nullptr) gives the error of the failed open.
    SndFile file(sf_open(path.c_str(), mode, &info), &sf_close);
    if (!file) {
        throw std::runtime_error("cannot open sound file " + path.string() + ": " +
                                 sf_strerror(nullptr));
    }
    return file;
}

std::vector<float> mixDown(const std::vector<float>& interleaved, int channels) {
    std::vector<float> mono(interleaved.size() / channels);
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel) {
            // The channels of a frame lie side by side: in stereo, frame 3 is at indices 6 and 7,
            // and samples 0.2 and 0.4 become 0.3.
            sum += interleaved[frame * channels + channel];
        }
        mono[frame] = sum / static_cast<float>(channels);
    }
    return mono;
}

}  // namespace

Sound::Sound(std::vector<float> samples, int rate) : samples_(std::move(samples)), rate_(rate) {
    if (rate <= 0) throw std::invalid_argument("sound rate must be positive");
}

Sound Sound::read(const std::filesystem::path& path) {
    SF_INFO info{};
    SndFile file = open(path, SFM_READ, info);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * info.channels);
    // Some decoders deliver fewer frames than they announce.
    const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), info.frames);
    // Drops the unfilled tail, whose zeros would otherwise lengthen the sound with silence.
    interleaved.resize(static_cast<std::size_t>(got) * info.channels);
    return Sound(mixDown(interleaved, info.channels), info.samplerate);
}

void Sound::write(const std::filesystem::path& path) const {
    SF_INFO info{};
    info.samplerate = rate_;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndFile file = open(path, SFM_WRITE, info);
    const auto count = static_cast<sf_count_t>(samples_.size());
    if (sf_writef_float(file.get(), samples_.data(), count) != count) {
        throw std::runtime_error("cannot write sound file " + path.string() + ": " +
                                 sf_strerror(file.get()));
    }
}

std::chrono::duration<double, std::milli> Sound::length() const {
    return timeOf(static_cast<std::ptrdiff_t>(frames()));
}

std::size_t Sound::framesIn(std::chrono::duration<double, std::milli> time) const {
    // Rounds to the nearest frame and takes a negative time as 0: at 44100 Hz, 10 ms is 441
    // frames.
    return static_cast<std::size_t>(std::llround(std::max(0.0, time.count()) * rate_ / 1000.0));
}

std::chrono::duration<double, std::milli> Sound::timeOf(std::ptrdiff_t frames) const {
    return std::chrono::duration<double, std::milli>(1000.0 * static_cast<double>(frames) / rate_);
}

Sound Sound::segment(std::chrono::milliseconds from, std::chrono::milliseconds length) const {
    // Both ends are held to the sound's length, so a start past the end gives an empty sound. In
    // 1000 frames at 1000 Hz, 300 ms from 900 ms gives frames 900 to 999.
    const std::size_t first = std::min(framesIn(from), frames());
    const std::size_t last = std::min(first + framesIn(length), frames());
    return Sound(std::vector<float>(samples_.begin() + static_cast<std::ptrdiff_t>(first),
                                    samples_.begin() + static_cast<std::ptrdiff_t>(last)),
                 rate_);
}

}  // namespace e2e
