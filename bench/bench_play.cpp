// What a key press costs on the main thread: Position(0) then Play on a channel that is
// playing, which stops it, rewinds its reader and fills the whole 4-second buffer before it
// starts again. Per format (10-second 44.1 kHz stereo files written at start), over many
// restarts, on two outputs:
//   - manual: the test back end, nothing renders meanwhile (the engine's own cost);
//   - sdl-dummy: SDL's dummy driver, whose callback mixes in real time and whose refill
//     steps run between the presses, as in the program.
// Goal: p99 <= 1 ms.
// Then, on sdl-dummy, the same press on a WAV channel while a long lossy file (MP3, Ogg)
// restarts every second on another channel: each restart's refills decode past the reader's
// kept head (from the file's start, at first), and every channel shares the update mutex.
// Goal: no press later than the steady p95 (of the WAV pressed alone) by a whole render block
// of the output (2 ms), the least delay that would reach the sink late. A press held up by a
// refill decoding under the shared mutex waited 15-30 ms; the other decoder's share of the
// CPU still shows as a few more presses over the steady p95 (the table's last column).

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/rkDSMixer.h"
#include "platform/system/PostedMessages.h"
#include "platform/system/Sync.h"
#include "platform/testing/ManualSoundOutput.h"
#include "testkit/SoundFiles.h"
#include "testkit/Stats.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr double kFileSeconds = 10.0;
constexpr int kRestarts = 1000;
constexpr auto kBetweenPresses = std::chrono::milliseconds(2);
constexpr double kGoalMs = 1.0;
constexpr auto kBesideSeconds = std::chrono::seconds(15);
constexpr auto kRestartEvery = std::chrono::milliseconds(1000);

// Two detuned tones, so that lossy encoders have something to encode; false when this
// machine's libsndfile cannot write the type.
bool WriteTone(const std::string& path, testkit::SoundFileType type) {
    std::vector<short> frames(2 * static_cast<std::size_t>(kFileSeconds * kRate));
    for (std::size_t i = 0; i < frames.size() / 2; ++i) {
        const double t = static_cast<double>(i) / kRate;
        frames[2 * i] = static_cast<short>(12000 * std::sin(2 * std::numbers::pi * 220 * t));
        frames[2 * i + 1] = static_cast<short>(12000 * std::sin(2 * std::numbers::pi * 331 * t));
    }
    try {
        testkit::WriteSamples(path, type, 2, kRate, frames);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Milliseconds of Position(0) + Play, over kRestarts presses on a playing channel.
testkit::Summary MeasureRestarts(TrkDSMixerChannel& channel) {
    channel.Play();  // the first press makes the buffer and opens the device: not a restart
    std::vector<double> ms;
    ms.reserve(kRestarts);
    for (int i = 0; i < kRestarts; ++i) {
        std::this_thread::sleep_for(kBetweenPresses);
        platform::DispatchPostedMessages();
        const auto start = Clock::now();
        channel.Position(0);
        channel.Play();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return testkit::Summarise(ms);
}

// Milliseconds of each Position(0) + Play on `pressed` over kBesideSeconds, a press every
// kBetweenPresses, while `restarted` (if any) restarts every kRestartEvery.
std::vector<double> PressesBeside(TrkDSMixerChannel& pressed, TrkDSMixerChannel* restarted) {
    pressed.Play();
    if (restarted) restarted->Play();
    std::vector<double> ms;
    const auto end = Clock::now() + kBesideSeconds;
    auto nextRestart = Clock::now() + kRestartEvery;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(kBetweenPresses);
        platform::DispatchPostedMessages();
        if (restarted && Clock::now() >= nextRestart) {
            restarted->Position(0);
            restarted->Play();
            nextRestart += kRestartEvery;
        }
        const auto start = Clock::now();
        pressed.Position(0);
        pressed.Play();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    pressed.Stop();
    if (restarted) restarted->Stop();
    return ms;
}

constexpr double kBlockMs = 2.0;

struct Beside {
    double steadyP95 = 0;
    double worstMax = 0;
    std::string worst;
};

// The WAV pressed alone, then beside each long lossy file restarting.
Beside MeasureBeside(TrkDSMixer& mixer, const std::filesystem::path& folder) {
    TrkDSMixerChannel pressed(&mixer);
    pressed.SetFileName((folder / "tone.wav").string());
    const auto steady = PressesBeside(pressed, nullptr);
    Beside figures;
    figures.steadyP95 = testkit::Percentile(steady, 0.95);
    std::printf("\npress on tone.wav  %8s %8s %8s %8s %8s %10s\n", "presses", "p50 ms", "p95 ms",
                "p99 ms", "max ms", "> steady p95");
    const auto print = [&](const char* beside, const std::vector<double>& ms) {
        const testkit::Summary summary = testkit::Summarise(ms);
        const auto late = std::count_if(ms.begin(), ms.end(),
                                        [&](double press) { return press > figures.steadyP95; });
        std::printf("%-18s %8zu %8.3f %8.3f %8.3f %8.3f %10td\n", beside, summary.count,
                    summary.median, summary.p95, summary.p99, summary.max, late);
    };
    print("alone", steady);
    for (const char* lossy : {"mp3", "ogg"}) {
        const std::filesystem::path path = folder / (std::string("tone.") + lossy);
        if (!std::filesystem::exists(path)) continue;
        TrkDSMixerChannel restarted(&mixer);
        restarted.SetFileName(path.string());
        const auto ms = PressesBeside(pressed, &restarted);
        print((std::string("beside ") + lossy).c_str(), ms);
        const double worst = *std::max_element(ms.begin(), ms.end());
        if (worst > figures.worstMax) {
            figures.worstMax = worst;
            figures.worst = lossy;
        }
    }
    return figures;
}

}  // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The update mutex of its own: a copy of the program or another benchmark running on the
    // machine would otherwise share it and hold up the presses measured here.
    platform::SetNamespaceOfObjects("bench_play-" + std::to_string(::getpid()) + "-");

    platform::ManualSoundSystem manual;
    struct Output {
        const char* name;
        platform::SoundSystem* system;  // nullptr: the program's SDL service
    };
    const Output outputs[] = {{"manual", &manual}, {"sdl-dummy", nullptr}};

    std::printf("%-10s %-5s %10s %10s %10s\n", "output", "file", "p50 ms", "p99 ms", "max ms");
    double worstP99 = 0;
    std::string worst;
    Beside beside;
    for (const Output& output : outputs) {
        std::optional<platform::Service<platform::SoundSystem>::Replacement> replacement;
        if (output.system) replacement.emplace(*output.system);
        rkDSMixerInitialize();
        TrkDSMixer mixer;
        for (const testkit::NamedFileType& format : testkit::kKitFileTypes) {
            const std::string path = (folder / (std::string("tone.") + format.name)).string();
            if (!WriteTone(path, format.type)) {
                std::printf("%-10s %-5s cannot be written here\n", output.name, format.name);
                continue;
            }
            TrkDSMixerChannel channel(&mixer);
            channel.SetFileName(path);
            const testkit::Summary figures = MeasureRestarts(channel);
            std::printf("%-10s %-5s %10.3f %10.3f %10.3f\n", output.name, format.name,
                        figures.median, figures.p99, figures.max);
            if (figures.p99 > worstP99) {
                worstP99 = figures.p99;
                worst = std::string(output.name) + "/" + format.name;
            }
        }
        if (!output.system) beside = MeasureBeside(mixer, folder);
        rkDSMixerFinalize();
    }
    std::filesystem::remove_all(folder);
    std::printf(
        "bench_play: Position(0)+Play worst p99 %.3f ms (%s) over %d restarts per file, "
        "goal <= %.1f ms: %s; beside a restarting long %s worst press %.3f ms, steady p95 "
        "%.3f ms + one %.0f ms block: %s\n",
        worstP99, worst.c_str(), kRestarts, kGoalMs, worstP99 <= kGoalMs ? "met" : "MISSED",
        beside.worst.c_str(), beside.worstMax, beside.steadyP95, kBlockMs,
        beside.worstMax <= beside.steadyP95 + kBlockMs ? "met" : "MISSED");
    return 0;
}
