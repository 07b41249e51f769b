// The define-key dialog's preview, as the user's click costs it: how long PlaySound holds the
// user-interface thread when nothing plays and when it replaces a preview that plays, and how
// long the preview takes from the click to its first sound. SDL's disk driver stands in for
// the sound card (it writes the output to a file in real time), so the first sound is the
// moment the output file first grows.
//
//   bench_preview [rounds]      (default 40)
// Files: a 3-minute 44.1 kHz stereo wave and a 5-minute FLAC, made in a temporary folder.

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/preview/WavePreviewPlayer.h"
#include "testkit/SoundFiles.h"
#include "testkit/Stats.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr std::uint32_t kFlags = SND_FILENAME | SND_ASYNC;

void WriteTone(const std::string& path, testkit::SoundFileType type, double seconds) {
    // A tenth of a second of tone, over and over.
    std::vector<short> block(2 * 4410);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<short>(9000 * std::sin(0.05 * static_cast<double>(i)));
    }
    std::vector<short> samples;
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        samples.insert(samples.end(), block.begin(), block.end());
    }
    testkit::WriteSamples(path, type, 2, 44100, samples);
}

double Worst(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

struct Figures {
    std::vector<double> idleCall;
    std::vector<double> replaceCall;
    std::vector<double> firstSound;
};

// One round: a click while nothing plays, the wait for its first sound, then a click that
// replaces it, then a click with an empty name that stops it.
void Round(platform::WavePreviewPlayer& player, const std::string& file, const std::string& output,
           Figures& figures) {
    std::filesystem::remove(output);
    const auto clicked = Clock::now();
    player.PlaySound(file, kFlags);
    figures.idleCall.push_back(Ms(Clock::now() - clicked).count());
    std::error_code error;
    while (std::filesystem::file_size(output, error) == 0 || error) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    figures.firstSound.push_back(Ms(Clock::now() - clicked).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto replaced = Clock::now();
    player.PlaySound(file, kFlags);
    figures.replaceCall.push_back(Ms(Clock::now() - replaced).count());
    player.PlaySound("", kFlags);
}

void Print(const char* name, const std::vector<double>& values) {
    std::printf("%-38s median %7.3f ms   worst %7.3f ms\n", name, testkit::Median(values),
                Worst(values));
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    QTemporaryDir folder;
    const std::string output = folder.filePath("output.raw").toStdString();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    const std::string wave = folder.filePath("long.wav").toStdString();
    const std::string flac = folder.filePath("long.flac").toStdString();
    WriteTone(wave, testkit::SoundFileType::WavS16, 180);
    WriteTone(flac, testkit::SoundFileType::Flac16, 300);

    platform::WavePreviewPlayer player;
    std::vector<double> summary;
    for (const auto& [label, file] : {std::pair{"wave", wave}, std::pair{"flac", flac}}) {
        Figures figures;
        for (int i = 0; i < rounds; ++i) Round(player, file, output, figures);
        std::printf("%s, %d rounds:\n", label, rounds);
        Print("  PlaySound, nothing playing", figures.idleCall);
        Print("  PlaySound, replacing a preview", figures.replaceCall);
        Print("  click to first sound (disk driver)", figures.firstSound);
        summary.push_back(Worst(figures.idleCall));
        summary.push_back(Worst(figures.replaceCall));
        summary.push_back(testkit::Median(figures.firstSound));
    }
    std::printf(
        "summary: PlaySound worst %.3f ms (replacing %.3f ms); first sound median %.1f ms wave, "
        "%.1f ms flac\n",
        std::max(summary[0], summary[3]), std::max(summary[1], summary[4]), summary[2], summary[5]);
}
