// What recording costs: the render pass with its output copied into the recorder's ring
// against the same pass without, the memory of the retro span, and how long saving a full
// span takes (the ring must hold the sound rendered meanwhile).
//
// The render pass is our mixer's, called directly in the blocks the streams render (96 frames
// for our PulseAudio stream, 1024 for SDL's), its voices looping 48 kHz stereo noise into a
// 48 kHz stereo 16-bit stream: no rate conversion, so the copy weighs the most it can against
// the mixing (a resampled voice costs about 200 times more). "Recording" means a take being
// written as FLAC and the retro span kept by the recorder's writer thread, as in the program,
// with blocks rendered at the stream's pace beside two unrecorded rigs, block by block in turn;
// "tap only" copies into a ring emptied outside the measured time, back to back: the render
// pass's own share. Times are processor time of the rendering thread in the render pass, per
// voice per second of audio; the machine is shared, so back to back the modes take turns over
// a few runs and keep their best.
//
// Goal: recording costs the render pass at most 1 ms per second of audio (0.1 % of a core) at
// the stream's pace, the recorded rig against an unrecorded one, and loses nothing. The cost
// is per second of audio, not per voice-second: the copy does not grow with the voices.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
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
constexpr int kRuns = 7;
constexpr std::uint32_t kRetroMinutes = 5;
constexpr double kGoalUsPerAudioSecond = 1000;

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
enum class Mode { Off, TapOnly, OffAgain };

// Back to back, a run renders enough voice-seconds that it takes tens of milliseconds whatever
// the voices, and empties the tap's ring this often, outside the measured time, so that no
// block is dropped however long the run.
constexpr double kVoiceSecondsPerRun = 640;
constexpr double kDrainEverySeconds = 10;
// At the stream's pace, the real seconds a row renders.
constexpr double kPacedSeconds = 6;

double PassNs(Rig& rig, std::vector<std::uint8_t>& out, std::uint32_t block) {
    const double start = ThreadNs();
    rig.Mixer().Render(out.data(), block);
    return ThreadNs() - start;
}

// Renders blocks back to back, the tap's ring emptied between stretches outside the measured
// time: the render pass's own share of the copy, weighed the most it can be. Nanoseconds of
// the render pass per voice per second of audio.
double BackToBackCost(int voices, std::uint32_t block, Mode mode) {
    Rig rig(voices);
    platform::RecordRing ring(record::Recorder::kRingBytes);
    if (mode == Mode::TapOnly) rig.Mixer().SetRecordTap(&ring);
    const double seconds = kVoiceSecondsPerRun / voices;
    const auto passes = static_cast<int>(seconds * kStream.rate / block);
    const auto drainEvery = static_cast<int>(kDrainEverySeconds * kStream.rate / block);
    std::vector<std::uint8_t> out(std::size_t{block} * kStream.FrameBytes());
    std::vector<std::uint8_t> popped;
    platform::RecordRing::Block header;
    for (int i = 0; i < 50; ++i) rig.Mixer().Render(out.data(), block);
    double ns = 0;
    for (int i = 0; i < passes; ++i) {
        if (i % drainEvery == 0) {
            while (ring.Pop(&header, &popped)) {
            }
        }
        ns += PassNs(rig, out, block);
    }
    rig.Mixer().SetRecordTap(nullptr);
    return ns / (voices * (double(passes) * block / kStream.rate));
}

// The best (lowest) cost of each mode over a few runs that take turns, so that a slow spell
// of the shared machine falls on every mode alike.
template <std::size_t N>
std::array<double, N> BestBackToBackCosts(int voices, std::uint32_t block,
                                          const Mode (&modes)[N]) {
    std::array<double, N> best;
    best.fill(std::numeric_limits<double>::max());
    for (int run = 0; run < kRuns; ++run) {
        for (std::size_t m = 0; m < N; ++m) {
            best[m] = std::min(best[m], BackToBackCost(voices, block, modes[m]));
        }
    }
    return best;
}

// At the stream's pace, as recording meets the render pass in the program: three rigs alike
// render a block each every block's length, one of them recorded (a FLAC take and the retro
// span, the recorder's writer thread working beside it), the other two not. They take turns
// in a rotating order within each period, so that a slow spell of the shared machine, or one
// rig's code still warm from another's pass, weighs on all three alike; the two unrecorded
// ones show how far two measurements of the same thing differ. Nanoseconds per voice per
// second of audio: off, recording, off again.
std::array<double, 3> PacedCosts(int voices, std::uint32_t block, const std::string& folder,
                                 double* lostSeconds) {
    std::array<Rig, 3> rigs{Rig(voices), Rig(voices), Rig(voices)};
    record::Recorder recorder(kRetroMinutes);
    recorder.Attach(rigs[1].Device());
    recorder.Start(folder + "/take.flac", record::RecordFileType::Flac);
    const auto passes = static_cast<int>(kPacedSeconds * kStream.rate / block);
    const auto period =
        std::chrono::nanoseconds(std::int64_t{block} * 1'000'000'000 / kStream.rate);
    std::vector<std::uint8_t> out(std::size_t{block} * kStream.FrameBytes());
    for (Rig& rig : rigs) {
        for (int i = 0; i < 50; ++i) rig.Mixer().Render(out.data(), block);
    }
    std::array<double, 3> ns{};
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) {
        std::this_thread::sleep_until(begin + i * period);
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (i + turn) % 3;
            ns[which] += PassNs(rigs[which], out, block);
        }
    }
    *lostSeconds = std::max(*lostSeconds, recorder.Stop().lostSeconds);
    for (double& cost : ns) cost /= voices * (double(passes) * block / kStream.rate);
    return ns;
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

// What the table and the summary keep of one block size and voice count.
struct Row {
    double tap = 0;          // back to back, with the tap only, against off
    double tapUs = 0;        // the same, microseconds per second of audio
    double recording = 0;    // at the stream's pace, recording against off
    double recordingUs = 0;  // the same, microseconds per second of audio
    double offAgainUs = 0;   // two unrecorded rigs against each other, either way
};

double More(double cost, double off) {
    return cost / off - 1;
}

// Microseconds per second of audio of what `cost` adds to `off`, both per voice-second.
double UsPerAudioSecond(double cost, double off, int voices) {
    return (cost - off) * voices / 1e3;
}

Row MeasureRow(std::uint32_t block, int voices, const std::string& folder, double* lost) {
    const auto fast = BestBackToBackCosts(voices, block, {Mode::Off, Mode::TapOnly, Mode::OffAgain});
    const auto paced = PacedCosts(voices, block, folder, lost);
    Row row;
    row.tap = More(fast[1], fast[0]);
    // The tap's own work does not grow with the voices: per second of audio.
    row.tapUs = UsPerAudioSecond(fast[1], fast[0], voices);
    row.recording = More(paced[1], paced[0]);
    row.recordingUs = UsPerAudioSecond(paced[1], paced[0], voices);
    row.offAgainUs = std::abs(UsPerAudioSecond(paced[2], paced[0], voices));
    std::printf(
        "%6u %6d | %8.0f %8.0f %6.1f%% %8.0f %6.1f%% %7.0f | %8.0f %8.0f %6.1f%% %7.0f %8.0f "
        "%6.1f%% %7.0f\n",
        block, voices, fast[0], fast[1], row.tap * 100, fast[2], More(fast[2], fast[0]) * 100,
        row.tapUs, paced[0], paced[1], row.recording * 100, row.recordingUs, paced[2],
        More(paced[2], paced[0]) * 100, UsPerAudioSecond(paced[2], paced[0], voices));
    std::fflush(stdout);
    return row;
}

int main() {
    const std::string folder = TempFolder();
    std::printf(
        "Render cost per voice per second of audio (ns), %u Hz stereo 16-bit stream; recording "
        "= a FLAC take + a %u-minute retro span.\nBack to back: %.0f voice-seconds a run, best "
        "of %d; at the stream's pace: %.0f s, three rigs in turn\n",
        kStream.rate, kRetroMinutes, kVoiceSecondsPerRun, kRuns, kPacedSeconds);
    std::printf("%6s %6s | %8s %8s %7s %8s %7s %7s | %8s %8s %7s %7s %8s %7s %7s\n", "", "",
                "back to", "back", "", "", "", "tap us/", "stream's", "pace", "", "us/", "", "",
                "us/");
    std::printf("%6s %6s | %8s %8s %7s %8s %7s %7s | %8s %8s %7s %7s %8s %7s %7s\n", "block",
                "voices", "off", "tap only", "more", "off again", "more", "audio s", "off",
                "recording", "more", "audio s", "off again", "more", "audio s");
    Row worst;
    double lost = 0;
    for (const std::uint32_t block : kBlocks) {
        for (const int voices : kVoiceCounts) {
            const Row row = MeasureRow(block, voices, folder, &lost);
            worst.tapUs = std::max(worst.tapUs, row.tapUs);
            worst.recordingUs = std::max(worst.recordingUs, row.recordingUs);
            worst.offAgainUs = std::max(worst.offAgainUs, row.offAgainUs);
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
    const bool met = worst.recordingUs <= kGoalUsPerAudioSecond && lost == 0;
    std::printf(
        "bench_record: recording costs the render pass at most %.0f us per second of audio at "
        "the stream's pace (two unrecorded rigs differed by up to %.0f us), its tap alone %.0f us "
        "back to back; %.1f s lost (goal <= %.0f us per second of audio, nothing lost: %s); a "
        "%u-minute span takes %.1f MB; saving it %.2f s\n",
        worst.recordingUs, worst.offAgainUs, worst.tapUs, lost, kGoalUsPerAudioSecond,
        met ? "goals met" : "goals NOT met", kRetroMinutes, spanMb + ringMb, saveSeconds);
    return 0;
}
