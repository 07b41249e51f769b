/*
 * Encodes a sound as a 16-bit PCM WAV file through libsndfile. The data goes to a temporary file
 * beside the target, which is renamed into place only after it has closed without error, so a
 * failed write leaves an earlier file as it was.
 */
#include "WavFile.h"

#include <sndfile.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Mastering.h"

namespace kitgen {
namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw std::runtime_error("cannot write " + path.string() + ": " + reason);
}

void writePcm(const std::filesystem::path& path, const Sound& sound) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = sound.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    // There is no handle to ask after a failed open, so null fetches the library's own last error.
    if (!file) fail(path, sf_strerror(nullptr));
    const auto pcm = toPcm16(sound);
    const auto frames = static_cast<sf_count_t>(sound.frames());
    // Counts frames, not samples: a stereo frame takes two values from pcm.
    if (sf_writef_short(file.get(), pcm.data(), frames) != frames) {
        fail(path, sf_strerror(file.get()));
    }
    // Closing writes the final header sizes, so its failure is a failed write too.
    if (sf_close(file.release()) != 0) fail(path, "the file could not be completed");
}

}  // namespace

void writeWav(const std::filesystem::path& path, const Sound& sound) {
    auto temporary = path;
    temporary += ".tmp";
    try {
        writePcm(temporary, sound);
        std::filesystem::rename(temporary, path);
    } catch (...) {
        std::error_code ignored;
        // The error_code form does not throw, so a failed cleanup cannot replace the original
        // exception.
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace kitgen
