#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace e2e {

// A mono sound in memory: samples in [-1, 1] at a sample rate. Files of any channel count are
// read mixed down to mono, which is what the analysis compares.
class Sound {
  public:
    Sound(std::vector<float> samples, int rate);

    // Reads any file libsndfile opens; throws std::runtime_error with the library's text.
    static Sound read(const std::filesystem::path& path);
    // Writes a 16-bit PCM mono WAV file; throws std::runtime_error on failure.
    void write(const std::filesystem::path& path) const;

    const std::vector<float>& samples() const { return samples_; }
    int rate() const { return rate_; }
    std::size_t frames() const { return samples_.size(); }
    std::chrono::duration<double, std::milli> length() const;

    std::size_t framesIn(std::chrono::duration<double, std::milli> time) const;
    std::chrono::duration<double, std::milli> timeOf(std::ptrdiff_t frames) const;
    // The part from `from` lasting `length`, cut short at the end of the sound.
    Sound segment(std::chrono::milliseconds from, std::chrono::milliseconds length) const;

  private:
    std::vector<float> samples_;
    int rate_;
};

}  // namespace e2e
