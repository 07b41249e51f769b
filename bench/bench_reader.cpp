// Cost of the audio file reader on the paths a key press and playback take, per format:
//   - first fill: what a channel's first Play costs when its reader is new: open the file,
//     seek to 0, read the 4-second buffer (the open decodes the head);
//   - restart: what every further key press costs: seek to 0 and read the 4-second buffer,
//     which copies from the decoded head;
//   - crossing refill: the first 400 ms refill that reaches past the head after a restart. At
//     a file's first restart, lossy formats decode the file's start again to stand right
//     after the head; from then on a second session waits there (shown apart: first, then
//     p50/p99 of the later ones);
//   - decode ratio: processor time to read a 30-second file from 5 s on (past the head, where
//     every frame is decoded) in 400 ms refills through the reader, against a bare libsndfile
//     loop reading the same frames into the same buffers. The opening and the head are left
//     out of both: their cost is the first fill's.
// Files are 44.1 kHz stereo, written at start into a temporary folder.

#include <sndfile.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "decode/rkAudioFileRead.h"
#include "testkit/SoundFiles.h"
#include "testkit/Stats.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr std::uint32_t kBufferBytes = kRate * 4 * 4;  // 4 s of 16-bit stereo
constexpr std::uint32_t kRefillBytes = kBufferBytes / 10;
constexpr std::uint32_t kUntimedBytes = kRate * 4 * 5;  // the first 5 s of the file
constexpr double kFileSeconds = 30.0;
constexpr int kFirstFills = 30;
constexpr int kRestarts = 2000;
constexpr int kCrossings = 30;
constexpr int kThroughputRuns = 15;

// A drum-like signal: decaying tones over a little noise, so that encoders work as on music.
void WriteSound(const std::string& path, testkit::SoundFileType type) {
    const auto frames = static_cast<std::size_t>(kFileSeconds * kRate);
    std::vector<short> samples(frames * 2);
    std::uint32_t noise = 1;
    for (std::size_t i = 0; i < frames; ++i) {
        const double beat = std::fmod(i / double(kRate), 0.5);
        const double tone = std::exp(-beat * 8) * std::sin(2 * M_PI * 110 * i / kRate);
        noise = noise * 1664525u + 1013904223u;
        const double hiss = ((noise >> 16) / 65536.0 - 0.5) * 0.05;
        samples[i * 2] = static_cast<short>(20000 * (tone + hiss));
        samples[i * 2 + 1] = static_cast<short>(20000 * (0.8 * tone - hiss));
    }
    testkit::WriteSamples(path, type, 2, kRate, samples);
}

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

testkit::Summary FirstFill(const std::string& path, std::vector<std::uint8_t>& buffer) {
    std::vector<double> times;
    for (int i = 0; i < kFirstFills; ++i) {
        const auto start = Clock::now();
        TrkAudioFileReader reader(path);
        reader.Seek(0);
        reader.Read(buffer.data(), kBufferBytes);
        times.push_back(MicrosecondsSince(start));
    }
    return testkit::Summarise(times);
}

testkit::Summary Restart(const std::string& path, std::vector<std::uint8_t>& buffer) {
    TrkAudioFileReader reader(path);
    std::vector<double> times;
    for (int i = 0; i < kRestarts; ++i) {
        const auto start = Clock::now();
        reader.Seek(0);
        reader.Read(buffer.data(), kBufferBytes);
        times.push_back(MicrosecondsSince(start));
    }
    return testkit::Summarise(times);
}

struct Crossings {
    double first;
    testkit::Summary later;
};

Crossings CrossingRefill(const std::string& path, std::vector<std::uint8_t>& buffer) {
    TrkAudioFileReader reader(path);
    for (int refill = 0; refill < 5; ++refill) reader.Read(buffer.data(), kBufferBytes);
    std::vector<double> times;
    for (int i = 0; i < kCrossings; ++i) {
        reader.Seek(0);
        reader.Read(buffer.data(), kBufferBytes);
        reader.Read(buffer.data(), kRefillBytes);
        const auto start = Clock::now();
        reader.Read(buffer.data(), kRefillBytes);  // 4.4 s to 4.8 s: past the head
        times.push_back(MicrosecondsSince(start));
        for (int refill = 0; refill < 10; ++refill) reader.Read(buffer.data(), kRefillBytes);
    }
    const double first = times.front();
    times.erase(times.begin());
    return {first, testkit::Summarise(times)};
}

// Processor time of the calling thread, so that other processes on the machine do not count.
double ThreadMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

double ReaderPass(const std::string& path, std::vector<std::uint8_t>& buffer) {
    TrkAudioFileReader reader(path);
    reader.Read(buffer.data(), kUntimedBytes);
    const double start = ThreadMicroseconds();
    while (reader.Read(buffer.data(), kRefillBytes) == kRefillBytes) {
    }
    return ThreadMicroseconds() - start;
}

double BarePass(const std::string& path, std::vector<std::uint8_t>& buffer) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    auto* samples = reinterpret_cast<short*>(buffer.data());
    sf_readf_short(file, samples, kUntimedBytes / 4);
    const double start = ThreadMicroseconds();
    const sf_count_t frames = kRefillBytes / 4;
    while (sf_readf_short(file, samples, frames) == frames) {
    }
    const double time = ThreadMicroseconds() - start;
    sf_close(file);
    return time;
}

// Best of several alternating passes of each, so that both see the same cache and clock.
double ThroughputRatio(const std::string& path, std::vector<std::uint8_t>& buffer) {
    double reader = 1e300;
    double bare = 1e300;
    for (int run = 0; run < kThroughputRuns; ++run) {
        reader = std::min(reader, ReaderPass(path, buffer));
        bare = std::min(bare, BarePass(path, buffer));
    }
    return reader / bare;
}

}  // namespace

int main() {
    char folderName[] = "/tmp/bench_reader_XXXXXX";
    if (!::mkdtemp(folderName)) return 1;
    const std::string folder = folderName;
    std::vector<std::uint8_t> buffer(kUntimedBytes);

    std::printf("%-5s %28s %28s %33s %12s\n", "", "first fill us p50/p99/max",
                "restart us p50/p99/max", "crossing refill us first/p50/p99", "decode ratio");
    double worstRestartP99 = 0;
    double worstRatio = 0;
    for (const testkit::NamedFileType& format : testkit::kKitFileTypes) {
        const std::string path = folder + "/sound." + format.name;
        WriteSound(path, format.type);
        const testkit::Summary first = FirstFill(path, buffer);
        const testkit::Summary restart = Restart(path, buffer);
        const Crossings crossing = CrossingRefill(path, buffer);
        const double ratio = ThroughputRatio(path, buffer);
        std::printf("%-5s %9.0f %9.0f %8.0f %9.1f %9.1f %8.1f %11.0f %10.0f %10.0f %12.3f\n",
                    format.name, first.median, first.p99, first.max, restart.median, restart.p99,
                    restart.max, crossing.first, crossing.later.median, crossing.later.p99, ratio);
        worstRestartP99 = std::max(worstRestartP99, restart.p99);
        worstRatio = std::max(worstRatio, ratio);
    }
    std::filesystem::remove_all(folder);
    std::printf(
        "bench_reader: restart (seek 0 + 4 s read) p99 %.1f us worst of wav/flac/ogg/mp3 "
        "(goal <= 1000); decode overhead ratio %.3f worst (goal <= 1.1)\n",
        worstRestartP99, worstRatio);
    return 0;
}
