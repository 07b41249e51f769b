// What recording costs: the render pass with its output copied into the recorder's ring
// against the same pass without, the memory of the retro span, and how long saving a full
// span takes (the ring must hold the sound rendered meanwhile).
//
// The render pass is our mixer's, called directly in the blocks the streams render (96 frames
// for our PulseAudio stream, 1024 for SDL's), its voices looping 48 kHz stereo noise into a
// 48 kHz stereo 16-bit stream: no rate conversion, so the copy weighs the most it can against
// the mixing (a resampled voice costs about 200 times more). "Recording" means a take being
// written as FLAC and the retro span kept by the recorder's writer thread, as in the program,
// with blocks rendered at the stream's pace; "tap only" copies into a ring emptied outside the
// measured time, back to back: the render pass's own share. Times are processor time of the
// rendering thread in the render pass, per voice per second of audio; the modes take turns,
// best of a few runs, since the machine is shared.

#include <algorithm>
#include <array>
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
constexpr int kRuns = 7;
constexpr int kPacedRuns = 8;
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

// How a run renders its blocks: back to back, which weighs the render pass's own work (the
// copy into the ring) the most it can; or at the stream's pace, a block each block's length
// as a stream asks for them, which is how recording meets the render pass in the program
// (back to back, the writer would have to encode sound many times faster than it is made,
// and could not: the ring would overflow).
enum class Pace { BackToBack, Stream };

// OffAgain: the pass alone once more, so that the table shows how far two measurements of the
// same thing differ on this machine.
enum class Mode { Off, TapOnly, Recording, OffAgain };

// Seconds of audio a run renders: back to back, enough voice-seconds that a run takes tens of
// milliseconds whatever the voices; at the stream's pace, a few real seconds.
constexpr double kVoiceSecondsPerRun = 640;
constexpr double kPacedSeconds = 1;
// Back to back, TapOnly empties its ring this often, outside the measured time, so that no
// block is dropped however long the run.
constexpr double kDrainEverySeconds = 10;

double AudioSeconds(int voices, Pace pace) {
    return pace == Pace::Stream ? kPacedSeconds : kVoiceSecondsPerRun / voices;
}

// Renders `passes` blocks and returns the rendering thread's processor time spent in them.
// At the stream's pace each block waits for its due time first; back to back, TapOnly's ring
// is emptied between stretches, outside the time measured.
double TimedPasses(Rig& rig, std::vector<std::uint8_t>& out, std::uint32_t block, int passes,
                   Pace pace, platform::RecordRing* drained) {
    const auto drainEvery = static_cast<int>(kDrainEverySeconds * kStream.rate / block);
    const auto period =
        std::chrono::nanoseconds(std::int64_t{block} * 1'000'000'000 / kStream.rate);
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> popped;
    platform::RecordRing::Block header;
    double ns = 0;
    for (int i = 0; i < passes; ++i) {
        if (pace == Pace::Stream) std::this_thread::sleep_until(begin + i * period);
        if (drained != nullptr && i % drainEvery == 0) {
            while (drained->Pop(&header, &popped)) {
            }
        }
        const double start = ThreadNs();
        rig.Mixer().Render(out.data(), block);
        ns += ThreadNs() - start;
    }
    return ns;
}

// Nanoseconds of the render pass per voice per second of audio. TapOnly: the blocks go into a
// ring (the render pass's own share); Recording: the recorder's writer thread works beside it
// as in the program, a FLAC take and the retro span.
double RenderCost(int voices, std::uint32_t block, Mode mode, Pace pace, const std::string& folder,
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
    const double seconds = AudioSeconds(voices, pace);
    const auto passes = static_cast<int>(seconds * kStream.rate / block);
    std::vector<std::uint8_t> out(std::size_t{block} * kStream.FrameBytes());
    for (int i = 0; i < 50; ++i) rig.Mixer().Render(out.data(), block);
    const double ns =
        TimedPasses(rig, out, block, passes, pace, mode == Mode::TapOnly ? &ring : nullptr);
    if (recording) *lostSeconds = std::max(*lostSeconds, recorder->Stop().lostSeconds);
    rig.Mixer().SetRecordTap(nullptr);
    return ns / (voices * (double(passes) * block / kStream.rate));
}

// The best (lowest) cost of each mode over a few runs that take turns, so that a slow spell
// of the shared machine falls on every mode alike.
template <std::size_t N>
std::array<double, N> BestCosts(int voices, std::uint32_t block, const Mode (&modes)[N], Pace pace,
                                const std::string& folder, double* lostSeconds) {
    std::array<double, N> best;
    best.fill(std::numeric_limits<double>::max());
    const int runs = pace == Pace::Stream ? kPacedRuns : kRuns;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t m = 0; m < N; ++m) {
            best[m] =
                std::min(best[m], RenderCost(voices, block, modes[m], pace, folder, lostSeconds));
        }
    }
    return best;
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
    double tap = 0;        // back to back, with the tap only, against off
    double tapUs = 0;      // the same, microseconds per second of audio
    double recording = 0;  // at the stream's pace, recording against off
};

double More(double cost, double off) {
    return cost / off - 1;
}

Row MeasureRow(std::uint32_t block, int voices, const std::string& folder, double* lost) {
    const auto fast = BestCosts(voices, block, {Mode::Off, Mode::TapOnly, Mode::OffAgain},
                                Pace::BackToBack, folder, lost);
    const auto paced =
        BestCosts(voices, block, {Mode::Off, Mode::Recording}, Pace::Stream, folder, lost);
    Row row;
    row.tap = More(fast[1], fast[0]);
    // The tap's own work does not grow with the voices: per second of audio.
    row.tapUs = (fast[1] - fast[0]) * voices / 1e3;
    row.recording = More(paced[1], paced[0]);
    std::printf("%6u %6d | %8.0f %8.0f %6.1f%% %8.0f %6.1f%% %7.0f | %8.0f %8.0f %6.1f%%\n", block,
                voices, fast[0], fast[1], row.tap * 100, fast[2], More(fast[2], fast[0]) * 100,
                row.tapUs, paced[0], paced[1], row.recording * 100);
    std::fflush(stdout);
    return row;
}

int main() {
    const std::string folder = TempFolder();
    std::printf(
        "Render cost per voice per second of audio (ns), %u Hz stereo 16-bit stream; recording "
        "= a FLAC take + a %u-minute retro span.\nBack to back: %.0f voice-seconds a run, best "
        "of %d; at the stream's pace: %.0f s a run, best of %d\n",
        kStream.rate, kRetroMinutes, kVoiceSecondsPerRun, kRuns, kPacedSeconds, kPacedRuns);
    std::printf("%6s %6s | %8s %8s %7s %8s %7s %7s | %8s %8s %7s\n", "", "", "back to", "back", "",
                "", "", "tap us/", "stream's", "pace", "");
    std::printf("%6s %6s | %8s %8s %7s %8s %7s %7s | %8s %8s %7s\n", "block", "voices", "off",
                "tap only", "more", "off again", "more", "audio s", "off", "recording", "more");
    Row worst;
    double lost = 0;
    for (const std::uint32_t block : kBlocks) {
        for (const int voices : kVoiceCounts) {
            const Row row = MeasureRow(block, voices, folder, &lost);
            worst.tap = std::max(worst.tap, row.tap);
            worst.tapUs = std::max(worst.tapUs, row.tapUs);
            worst.recording = std::max(worst.recording, row.recording);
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
        "bench_record: recording costs the render pass at most %.1f%% more per voice-second at "
        "the stream's pace, its tap alone %.1f%% back to back (%.0f us per second of audio) "
        "(goal <= 5%%: %s); %.1f s lost; a %u-minute span takes %.1f MB; saving it %.2f s\n",
        worst.recording * 100, worst.tap * 100, worst.tapUs,
        worst.recording <= 0.05 ? "met" : "NOT met", lost, kRetroMinutes, spanMb + ringMb,
        saveSeconds);
    return 0;
}
