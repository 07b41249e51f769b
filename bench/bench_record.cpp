// What recording costs: the render pass with its output copied into the recorder's ring
// against the same pass without, the memory of the retro span, and how long saving a full
// span takes (the ring must hold the sound rendered meanwhile).
//
// The render pass is our mixer's, called directly in the blocks the streams render (96 frames
// for our PulseAudio stream, 1024 for SDL's), its voices looping 48 kHz stereo noise into a
// 48 kHz stereo 16-bit stream: no rate conversion, so the copy weighs the most it can
// against the mixing (a resampled voice costs about 200 times more). "Recording" means a take being
// written as FLAC and the retro span kept, by the recorder's writer thread on the other core. Times
// are processor time of the rendering thread, per voice per second of audio; off and on alternate,
// best of a few runs, since the machine is shared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound/SoundDevice.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/testing/ManualSoundOutput.h"
#include "record/Recorder.h"
#include "record/RetroSpan.h"
#include "testkit/SoundDevices.h"
#include "testkit/SoundFiles.h"

namespace {

constexpr platform::PcmFormat kStream{48000, 2, 16};
constexpr platform::PcmFormat kSource{48000, 2, 16};
constexpr std::uint32_t kBlocks[] = {96, 1024};
constexpr int kVoiceCounts[] = {1, 16, 64};
constexpr double kSecondsPerRun = 10;  // fits the ring whole, so nothing is dropped
constexpr int kRuns = 7;
constexpr std::uint32_t kRetroMinutes = 5;

double ThreadNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e9 + now.tv_nsec;
}

std::string TempFolder() {
    char pattern[] = "/tmp/bench_record-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return pattern;
}

// A manual device with `voices` looping noise voices.
struct Rig {
    explicit Rig(int voices) {
        system.SetOwnFormat(kStream);
        if (system.Create("", &device) != DS_OK) std::abort();
        for (int v = 0; v < voices; ++v) {
            const std::vector<std::int16_t> noise =
                testkit::NoiseSamples(2, kSource.rate, 1.0, static_cast<std::uint32_t>(v + 1));
            std::vector<std::uint8_t> bytes(noise.size() * 2);
            std::memcpy(bytes.data(), noise.data(), bytes.size());
            LPDIRECTSOUNDBUFFER buffer;
            if (testkit::CreateBuffer(*device, kSource, kSource.rate, testkit::kChannelCaps,
                                      &buffer) != DS_OK ||
                testkit::WriteBuffer(*buffer, 0, bytes) != DS_OK) {
                std::abort();
            }
            buffer->Play(0, 0, DSBPLAY_LOOPING);
            buffers.push_back(buffer);
        }
    }
    platform::SoftwareMixer& Mixer() { return system.LastDevice()->Mixer(); }
    std::shared_ptr<platform::SoundDevice> Device() { return system.LastDevice(); }

    platform::ManualSoundSystem system;
    LPDIRECTSOUND device;
    std::vector<LPDIRECTSOUNDBUFFER> buffers;
};

// OffAgain: the pass alone once more, so that the table shows how far two measurements of the
// same thing differ on this machine.
enum class Mode { Off, TapOnly, Recording, OffAgain };

// Nanoseconds of the render pass per voice per second of audio. TapOnly: the blocks go into a
// ring that nobody empties (it holds the whole run), the render pass's own share; Recording:
// the recorder's writer thread works beside it as in the program.
double RenderCost(int voices, std::uint32_t block, Mode mode, const std::string& folder,
                  double* lostSeconds) {
    Rig rig(voices);
    std::optional<record::Recorder> recorder;
    platform::RecordRing ring(record::Recorder::kRingBytes);
    const bool recording = mode == Mode::Recording;
    if (mode == Mode::TapOnly) rig.Mixer().SetRecordTap(&ring);
    if (recording) {
        recorder.emplace(kRetroMinutes);
        recorder->Attach(rig.Device());
        recorder->Start(folder + "/take.flac", record::RecordFileType::Flac);
    }
    std::vector<std::uint8_t> out(std::size_t{block} * kStream.FrameBytes());
    const auto passes = static_cast<int>(kSecondsPerRun * kStream.rate / block);
    for (int i = 0; i < 50; ++i) rig.Mixer().Render(out.data(), block);
    const double start = ThreadNs();
    for (int i = 0; i < passes; ++i) rig.Mixer().Render(out.data(), block);
    const double ns = ThreadNs() - start;
    if (recording) *lostSeconds = std::max(*lostSeconds, recorder->Stop().lostSeconds);
    rig.Mixer().SetRecordTap(nullptr);
    return ns / (voices * (double(passes) * block / kStream.rate));
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Fills a recorder's retro span with `minutes` of one voice and times its save.
double RetroSaveSeconds(const std::string& folder, long* residentGrowthKb) {
    Rig rig(1);
    const long before = ResidentKb();
    record::Recorder recorder(kRetroMinutes);
    recorder.Attach(rig.Device());
    std::vector<std::uint8_t> out(1024 * kStream.FrameBytes());
    const auto passes = static_cast<int>(kRetroMinutes * 60.0 * kStream.rate / 1024);
    for (int i = 0; i < passes; ++i) {
        rig.Mixer().Render(out.data(), 1024);
        // Let the writer keep up: the ring holds about 20 s.
        if (i % 256 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    *residentGrowthKb = ResidentKb() - before;
    const auto start = std::chrono::steady_clock::now();
    recorder.SaveRetro(folder + "/retro.flac", record::RecordFileType::Flac);
    while (!recorder.RetroDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const std::string folder = TempFolder();
    std::printf(
        "Render cost per voice per second of audio (ns), %u Hz stereo 16-bit stream, %.0f s of "
        "audio a run, best of %d, recording = a FLAC take + a %u-minute retro span\n",
        kStream.rate, kSecondsPerRun, kRuns, kRetroMinutes);
    std::printf("%8s %8s %10s %10s %8s %10s %8s %10s %8s %14s\n", "block", "voices", "off",
                "tap only", "more", "recording", "more", "off again", "more", "tap us/audio s");
    double worstTap = 0;
    double worstRecording = 0;
    double worstTapUs = 0;
    double lost = 0;
    for (const std::uint32_t block : kBlocks) {
        for (const int voices : kVoiceCounts) {
            double cost[4] = {std::numeric_limits<double>::max(), cost[0], cost[0], cost[0]};
            for (int run = 0; run < kRuns; ++run) {
                for (const Mode mode :
                     {Mode::Off, Mode::TapOnly, Mode::Recording, Mode::OffAgain}) {
                    double& best = cost[static_cast<int>(mode)];
                    best = std::min(best, RenderCost(voices, block, mode, folder, &lost));
                }
            }
            const double tap = cost[1] / cost[0] - 1;
            const double recording = cost[2] / cost[0] - 1;
            worstTap = std::max(worstTap, tap);
            worstRecording = std::max(worstRecording, recording);
            // The tap's own work does not grow with the voices: per second of audio.
            const double tapUs = (cost[1] - cost[0]) * voices / 1e3;
            worstTapUs = std::max(worstTapUs, tapUs);
            std::printf("%8u %8d %10.0f %10.0f %7.1f%% %10.0f %7.1f%% %10.0f %7.1f%% %14.0f\n",
                        block, voices, cost[0], cost[1], tap * 100, cost[2], recording * 100,
                        cost[3], (cost[3] / cost[0] - 1) * 100, tapUs);
            std::fflush(stdout);
        }
    }
    record::RetroSpan span(kRetroMinutes);
    const std::vector<std::uint8_t> block(kStream.FrameBytes());
    span.Append(block.data(), 1, kStream);
    const double spanMb = span.MemoryBytes() / 1e6;
    const double ringMb = record::Recorder::kRingBytes / 1e6;
    long residentKb = 0;
    const double saveSeconds = RetroSaveSeconds(folder, &residentKb);
    std::printf(
        "Retro span of %u minutes at %u Hz stereo 16-bit: %.1f MB (%.2f MB a minute), "
        "ring %.1f MB; resident memory grew %.1f MB with a full span\n",
        kRetroMinutes, kStream.rate, spanMb, spanMb / kRetroMinutes, ringMb, residentKb / 1e3);
    std::printf("Saving the full span as FLAC took %.2f s (the ring holds %.1f s)\n", saveSeconds,
                record::Recorder::kRingBytes / double(kStream.rate * kStream.FrameBytes()));
    std::filesystem::remove_all(folder);
    std::printf(
        "bench_record: the render pass costs at most %.1f%% more per voice-second with its tap "
        "(%.0f us per second of audio), %.1f%% with the writer working beside it (goal <= 5%%: "
        "%s), %.1f s lost; a %u-minute span takes %.1f MB; saving it %.2f s\n",
        worstTap * 100, worstTapUs, worstRecording * 100,
        worstRecording <= 0.05 ? "met" : "NOT met", lost, kRetroMinutes, spanMb + ringMb,
        saveSeconds);
    return 0;
}
