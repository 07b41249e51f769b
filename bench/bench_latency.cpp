// Key press to sound at the sink, end to end, through a real PulseAudio server: run it inside
// the end-to-end desktop (scripts/e2e-env.sh, a 48 kHz null sink named "null"), which it
// records from the sink's monitor with timestamps on the steady clock of the triggers.
//
// Four triggers take turns, 100 ms apart, on the same 48 kHz sample and SDL buffer size:
//   - key: a real key press (QKeyEvent) delivered to a real main window TFrmCenter;
//   - PlayKey: the window's PlayKey called directly;
//   - SDL_mixer: Mix_PlayChannel on SDL_mixer's own device, the reference;
//   - key+take: the key press again while the window records a take of its own, to show that
//     recording leaves the way to the sink as it is.
// Each onset is the first recorded sample above a threshold after its trigger. Then a
// continuous tone plays through the window's mixer while 8 other keys are struck 10 times a
// second; every stretch of silence inside the tone is a dropout. On PipeWire the tone is
// recorded by a PipeWire stream of the benchmark's own, the rest through pipewire-pulse.
//
//   bench_latency [--server=pulseaudio|pipewire] [--seconds=N] [--load] [--as-user=NAME]
//                 [--conditions=all] [--midi] [rounds] [dropout seconds]
//   bench_latency --session=SECONDS [--stalls=N] [--server=...] [--load] [--as-user=NAME]
//                 [--conditions=all]
// (defaults pulseaudio, 60 and 60; --seconds=N is the dropout run's length too). The server
// names the desktop's sound server, which `scripts/e2e-env.sh start DIR SERVER` started: the
// benchmark refuses to label figures of one server with the other's name. --load keeps every
// core busy at normal priority for the whole run; --as-user runs the measuring run as that
// ordinary user (latency/MeasuringRun.h says what the user needs); --conditions=all runs the
// four conditions (idle and loaded, as root and as the user, batukey-e2e unless --as-user
// names one) one after another and prints one table.
// --midi adds a MIDI round on PipeWire (latency/MidiRound.h): as many notes as key rounds, sent
// into Batukey's MIDI input by a client of the benchmark's own, timed from the note to the sink.
// The first key press after the program starts (which makes the device) is reported apart
// from the steady presses.
// --session runs the program for SECONDS with a quiet tone playing throughout and a key struck
// every quarter second, stops it from outside for 150 ms N times at even intervals (SIGSTOP,
// SIGCONT), and prints a line a minute (latency, buffer, gaps), how the latency came back after
// each stop and every gap's causes (latency/SessionFigures.h states the goals).
// The output buffer (SDL's, or the server buffer of Batukey's own PulseAudio stream) and
// SDL_mixer's follow BATUKEY_OUTPUT_FRAMES when set, the own stream's render block
// BATUKEY_OUTPUT_BLOCK; BATUKEY_OUTPUT=sdl, pulse or pipewire makes Batukey play through SDL,
// its own PulseAudio stream or its own PipeWire stream instead of the path it picks itself. The
// benchmark reads these and tunes the program's output layer; the program itself reads no
// environment.

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "decode/rkAudioFileRead.h"
#include "engine/DeviceList.h"
#include "latency/Conditions.h"
#include "latency/CpuLoad.h"
#include "latency/GapCauses.h"
#include "latency/LatencyFigures.h"
#include "testkit/MachineStalls.h"
#include "latency/MeasuringRun.h"
#include "latency/MidiRound.h"
#include "latency/ProgramStops.h"
#include "latency/SessionFigures.h"
#include "latency/SessionReport.h"
#include "platform/dsound/SdlSoundSystem.h"
#include "platform/mixer/MixerVoice.h"
#include "platform/mixer/SoftwareMixer.h"
#include "platform/output/PulseStreamBackend.h"
#include "platform/output/SdlStreamBackend.h"
#include "platform/output/StreamBackend.h"
#include "platform/system/Clock.h"
#include "platform/system/ExeName.h"
#include "platform/system/RealtimePriority.h"
#include "record/Recorder.h"
#include "testkit/PipeWireSinkRecorder.h"
#include "testkit/SinkRecorder.h"
#include "testkit/SoundFiles.h"
#include "testkit/Stats.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kRate = 48000;
constexpr auto kTriggerSpacing = std::chrono::milliseconds(100);
constexpr auto kSearchWindow = std::chrono::milliseconds(90);
constexpr float kOnsetLevel = 0.05f;
constexpr int kDrumKeys = 8;
constexpr auto kDrumPeriod = std::chrono::milliseconds(100);
// The native recording holds this much more than the tone: the wait after it, the start.
constexpr int kNativeRecordingMarginSeconds = 5;
constexpr int kGapFrames = kRate / 2000;  // 0.5 ms of silence inside the tone is a gap
constexpr double kGoalMs = 8.0;
constexpr double kJitterGoalMs = 1.0;
// Recording is meant to leave the way to the sink as it is: a quarter of a render block.
constexpr double kRecordingGoalMs = 0.5;
constexpr double kToneLevel = 0.25;
// A session's tone stays under the onset level, so a press is heard above it, and well above
// the silence a gap is.
constexpr double kSessionToneLevel = 0.02;
constexpr auto kSessionPressSpacing = std::chrono::milliseconds(250);
// The program's start, its window and first press, before the session begins.
constexpr auto kSessionLead = std::chrono::seconds(5);
constexpr auto kStopLength = std::chrono::milliseconds(150);

// ---- sounds ----

void WriteWav(const std::string& path, const std::vector<short>& samples) {
    testkit::WriteSamples(path, testkit::SoundFileType::WavS16, 1, kRate, samples);
}

// A 1 kHz square, loud from its very first sample, so its onset is sharp.
std::vector<short> Click(double seconds) {
    std::vector<short> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 24) % 2 ? -12000 : 12000;
    return samples;
}

std::vector<short> Tone(double seconds, double hz, double level) {
    std::vector<short> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
        samples[i] = static_cast<short>(level * 32767 * std::sin(phase));
    }
    return samples;
}

// ---- statistics ----

// A summary of the starts found, and how many were not.
struct Summary : testkit::Summary {
    std::size_t missed = 0;
};

Summary Summarise(const std::vector<double>& ms, std::size_t missed) {
    Summary summary{testkit::Summarise(ms)};
    summary.missed = missed;
    return summary;
}

void Print(const char* name, const Summary& s) {
    std::printf(
        "%-10s n=%zu missed=%zu  median %.2f ms  p5 %.2f  p95 %.2f  max %.2f  "
        "spread(p95-p5) %.2f ms\n",
        name, s.count, s.missed, s.median, s.p5, s.p95, s.max, s.p95 - s.p5);
}

// Milliseconds from `trigger` to the first loud sample after it; none within the search window.
std::optional<double> OnsetOf(const testkit::SinkRecording& recording, Clock::time_point trigger) {
    const std::vector<short>& samples = recording.samples;
    const double from = recording.FrameAt(trigger);
    const auto first = static_cast<std::size_t>(std::max(0.0, from));
    const auto last = std::min(
        samples.size(), first + static_cast<std::size_t>(Ms(kSearchWindow).count() * kRate / 1000));
    std::size_t i = first;
    while (i < last && std::abs(samples[i]) < kOnsetLevel * 32768) ++i;
    if (i >= last) return std::nullopt;
    return (static_cast<double>(i) - from) * 1000.0 / kRate;
}

// Milliseconds from each trigger to the first loud sample after it; missing ones are counted.
std::vector<double> Onsets(const testkit::SinkRecording& recording,
                           const std::vector<Clock::time_point>& triggers, std::size_t* missed) {
    std::vector<double> ms;
    for (const auto trigger : triggers) {
        if (const std::optional<double> onset = OnsetOf(recording, trigger)) {
            ms.push_back(*onset);
        } else {
            ++*missed;
        }
    }
    return ms;
}

Summary Measure(const testkit::SinkRecording& recording,
                const std::vector<Clock::time_point>& triggers) {
    std::size_t missed = 0;
    const std::vector<double> ms = Onsets(recording, triggers, &missed);
    return Summarise(ms, missed);
}

// Stretches of at least kGapFrames near-zero samples between the first and the last loud one,
// with the moments they began.
std::vector<HeardGap> Gaps(const testkit::SinkRecording& recording) {
    const std::vector<short>& samples = recording.samples;
    const auto loud = [](short s) { return std::abs(s) > 64; };
    const auto begin = std::find_if(samples.begin(), samples.end(), loud);
    const auto end = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    std::vector<HeardGap> gaps;
    for (auto it = begin; it < end;) {
        const auto quietEnd = std::find_if(it, end, [](short s) { return std::abs(s) > 2; });
        if (quietEnd - it >= kGapFrames) {
            const auto first = static_cast<double>(it - samples.begin());
            gaps.push_back({recording.MomentOf(first), 1000.0 * (quietEnd - it) / kRate});
        }
        it = quietEnd == it ? it + 1 : quietEnd;
    }
    return gaps;
}

// ---- the mixer's own timeline ----

// The benchmark's own switches, handed to the program's output layer before any stream opens.
void TuneOutputFromEnvironment() {
    platform::OutputTuning tuning;
    if (const char* frames = std::getenv("BATUKEY_OUTPUT_FRAMES")) {
        tuning.bufferFrames = static_cast<std::uint32_t>(std::strtoul(frames, nullptr, 10));
    }
    if (const char* block = std::getenv("BATUKEY_OUTPUT_BLOCK")) {
        tuning.blockFrames = static_cast<std::uint32_t>(std::strtoul(block, nullptr, 10));
    }
    const std::string output = std::getenv("BATUKEY_OUTPUT") ? std::getenv("BATUKEY_OUTPUT") : "";
    if (output == "sdl") tuning.path = platform::OutputPath::Sdl;
    if (output == "pulse") tuning.path = platform::OutputPath::PulseAudio;
    if (output == "pipewire") tuning.path = platform::OutputPath::PipeWire;
    platform::SetOutputTuning(tuning);
}

// The voice's last start is the one triggered at `trigger` (an earlier one lies before it).
bool Reached(std::int64_t lastStart, std::int64_t trigger) {
    return lastStart != platform::kUntimed && lastStart >= trigger - 1'000'000;
}

// Each start's first frame on the stream's timeline against its trigger, on a voice of our own
// played through the same kind of output stream as the window's: what is left of the fixed
// delay's spread before the sound server adds its own.
Summary MixerTimeline(const platform::SdlSoundSystem& system, int rounds) {
    const platform::PcmFormat format{kRate, 2, 16};
    const std::uint32_t ringFrames = kRate / 20;
    const std::vector<std::uint8_t> ring(std::size_t{ringFrames} * format.FrameBytes(), 0);
    platform::SoftwareMixer mixer;
    const std::shared_ptr<platform::StreamBackend> output =
        system.Backend(system.DefaultPath(), "");
    platform::PcmFormat granted;
    if (!output->Open(format, mixer, &granted)) {
        throw std::runtime_error("cannot open an output stream");
    }
    mixer.SetStreamFormat(granted);
    platform::MixerVoice voice(format, ring.data(), ringFrames, granted.rate);
    mixer.Add(voice);
    output->Start();
    std::vector<double> lag;
    std::size_t missed = 0;
    for (int i = 0; i < rounds; ++i) {
        voice.Stop();
        voice.SetPosition(0);
        const std::int64_t trigger = platform::SystemClock().NowNs();
        voice.Play(false, trigger);
        // Uneven pauses, so the triggers fall all over the blocks.
        std::this_thread::sleep_for(std::chrono::microseconds(30'000 + 370 * (i % 17)));
        // A start the stream has not reached within 200 ms (a stalled server) is missed.
        const auto deadline = Clock::now() + std::chrono::milliseconds(200);
        std::int64_t start = voice.LastStartNs();
        while (!Reached(start, trigger) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            start = voice.LastStartNs();
        }
        if (!Reached(start, trigger)) {
            ++missed;
            continue;
        }
        lag.push_back(static_cast<double>(start - trigger) / 1e6);
    }
    mixer.Remove(voice);
    output->Close();
    return Summarise(lag, missed);
}

// ---- the program under test ----

void WaitWithEvents(Clock::duration span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void PressKey(TFrmCenter& window, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
}

std::uint16_t DrumKey(int i) {
    return static_cast<std::uint16_t>('B' + i);
}

void WriteProgramFolder(const QTemporaryDir& dir, double toneSeconds, double toneLevel) {
    const std::string folder = dir.path().toStdString() + "/";
    WriteWav(folder + "click.wav", Click(0.03));
    WriteWav(folder + "tone.wav", Tone(toneSeconds, 997.0, toneLevel));
    std::string keys = "65;click.wav\r\n90;tone.wav\r\n";
    for (int i = 0; i < kDrumKeys; ++i) {
        const std::string name = "drum" + std::to_string(i) + ".wav";
        WriteWav(folder + name, Tone(0.05, 200.0 + 50 * i, 0.05));
        keys += std::to_string(DrumKey(i)) + ";" + name + "\r\n";
    }
    std::FILE* file = std::fopen((folder + "Keys.txt").c_str(), "wb");
    std::fputs(keys.c_str(), file);
    std::fclose(file);
    platform::OverrideExeName(folder + "batukey");
}

struct Latencies {
    Clock::time_point firstKey;  // the first press after the start, unrecorded among the rest
    std::vector<Clock::time_point> key, playKey, sdlMixer;
    std::vector<Clock::time_point> keyRecording;  // a key press while a take is recording
};

// A key press while the window records a take, begun shortly before and ended after the sound:
// each round has its own short take, so that recording and not recording take turns all
// through the run.
Clock::time_point PressWhileRecording(TFrmCenter& window, const QString& folder, int round) {
    constexpr auto kTakeLead = std::chrono::milliseconds(50);
    record::Recorder& recorder = *window.DSMixer1.Recorder();
    recorder.Start((folder + QStringLiteral("/take%1.flac").arg(round)).toStdString(),
                   record::RecordFileType::Flac);
    WaitWithEvents(kTakeLead);
    const auto key = Clock::now();
    PressKey(window, Qt::Key_A);
    WaitWithEvents(kTriggerSpacing);
    recorder.Stop();
    return key;
}

Latencies TriggerRounds(TFrmCenter& window, Mix_Chunk* chunk, int rounds,
                        const QString& takeFolder) {
    Latencies triggers;
    // A first round unrecorded: channels make their buffers on their first play.
    for (int round = -1; round < rounds; ++round) {
        const auto key = Clock::now();
        PressKey(window, Qt::Key_A);
        WaitWithEvents(kTriggerSpacing);
        const auto direct = Clock::now();
        window.PlayKey('A');
        WaitWithEvents(kTriggerSpacing);
        const auto mixer = Clock::now();
        Mix_PlayChannel(-1, chunk, 0);
        WaitWithEvents(kTriggerSpacing);
        if (round < 0) {
            triggers.firstKey = key;
            continue;
        }
        triggers.key.push_back(key);
        triggers.playKey.push_back(direct);
        triggers.sdlMixer.push_back(mixer);
        triggers.keyRecording.push_back(PressWhileRecording(window, takeFolder, round));
    }
    return triggers;
}

template <typename Recorder>
std::vector<HeardGap> DropoutRun(TFrmCenter& window, Recorder& recorder, int seconds) {
    recorder.Clear();
    window.PlayKey('Z');
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        for (int i = 0; i < kDrumKeys; ++i) window.PlayKey(DrumKey(i));
        WaitWithEvents(kDrumPeriod);
    }
    WaitWithEvents(std::chrono::milliseconds(200));
    return Gaps(recorder.Take());
}

// On PipeWire the tone is recorded by a stream of PipeWire's own: the recording through
// pipewire-pulse loses cycles on a busy machine, which would count as gaps the sink never
// played, and holds the graph at 256 frames. The latency rounds keep the recording they were
// always measured with.
std::vector<HeardGap> NativeDropoutRun(TFrmCenter& window,
                                       std::optional<testkit::SinkRecorder>* pulseRecorder,
                                       int seconds) {
    pulseRecorder->reset();
    testkit::PipeWireSinkRecorder recorder(kRate, seconds + kNativeRecordingMarginSeconds);
    std::vector<HeardGap> gaps = DropoutRun(window, recorder, seconds);
    std::printf("the tone recorded by a PipeWire stream of the benchmark's own%s\n",
                recorder.FramesBeyondCapacity() > 0 ? " (its memory ran out before the end)" : "");
    return gaps;
}

// ---- options ----

constexpr char kDefaultUser[] = "batukey-e2e";

struct Options {
    std::string server = "pulseaudio";
    int rounds = 60;
    int dropoutSeconds = 60;
    std::optional<int> seconds;  // --seconds, before the dropout seconds counted without a name
    bool load = false;
    std::optional<std::string> asUser;
    bool allConditions = false;
    bool midi = false;
    std::optional<int> session;  // --session's seconds
    int stalls = 0;
    // When the session of a measuring run begins, on the steady clock; 0 for the run that starts
    // the measuring runs.
    std::int64_t sessionStartNs = 0;
    int reportFd = -1;  // where a measuring run writes its figures for the run that started it
};

// The text after `prefix` when `argument` starts with it.
std::optional<std::string_view> Value(std::string_view argument, std::string_view prefix) {
    if (!argument.starts_with(prefix)) return std::nullopt;
    return argument.substr(prefix.size());
}

int Number(std::string_view text) {
    return std::atoi(std::string(text).c_str());
}

// Reads one --option into `options`; false for an option it does not know.
bool ParseOption(std::string_view argument, Options* options) {
    if (const auto server = Value(argument, "--server=")) {
        options->server = *server;
    } else if (const auto seconds = Value(argument, "--seconds=")) {
        options->seconds = Number(*seconds);
    } else if (argument == "--load") {
        options->load = true;
    } else if (argument == "--midi") {
        options->midi = true;
    } else if (const auto user = Value(argument, "--as-user=")) {
        options->asUser = std::string(*user);
    } else if (const auto conditions = Value(argument, "--conditions=")) {
        options->allConditions = *conditions == "all";
        return options->allConditions;
    } else if (const auto session = Value(argument, "--session=")) {
        options->session = Number(*session);
    } else if (const auto stalls = Value(argument, "--stalls=")) {
        options->stalls = Number(*stalls);
    } else if (const auto start = Value(argument, "--session-start-ns=")) {
        options->sessionStartNs = std::atoll(std::string(*start).c_str());
    } else if (const auto fd = Value(argument, "--report-fd=")) {
        options->reportFd = Number(*fd);
    } else {
        return false;
    }
    return true;
}

// The options above, then [rounds >= 1] [dropout seconds >= 1]; nothing when the arguments
// say something else.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    std::vector<const char*> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (!argument.starts_with("--")) {
            counts.push_back(argv[i]);
        } else if (!ParseOption(argument, &options)) {
            return std::nullopt;
        }
    }
    if (counts.size() > 2) return std::nullopt;
    if (!counts.empty()) options.rounds = std::atoi(counts[0]);
    if (counts.size() == 2) options.dropoutSeconds = std::atoi(counts[1]);
    if (options.seconds) options.dropoutSeconds = *options.seconds;
    const bool known = options.server == "pulseaudio" || options.server == "pipewire";
    if (!known || options.rounds < 1 || options.dropoutSeconds < 1) return std::nullopt;
    if (options.session && (*options.session < 1 || options.stalls < 0)) return std::nullopt;
    return options;
}

// The arguments of a measuring run of `options` in a process of its own.
std::vector<std::string> MeasuringArguments(const Options& options) {
    std::vector<std::string> arguments{"--server=" + options.server,
                                       "--seconds=" + std::to_string(options.dropoutSeconds),
                                       std::to_string(options.rounds)};
    if (options.midi) arguments.insert(arguments.begin(), "--midi");
    return arguments;
}

// The desktop runs the server asked for: e2e-env.sh's env file names it in SOUND_SERVER.
bool OnServer(const std::string& server) {
    if (!std::getenv("PULSE_SERVER")) {
        std::fprintf(stderr, "PULSE_SERVER is not set: run inside scripts/e2e-env.sh's desktop\n");
        return false;
    }
    const char* running = std::getenv("SOUND_SERVER");
    if (running == nullptr || server != running) {
        std::fprintf(stderr,
                     "the desktop's sound server is %s, not %s: start it with "
                     "scripts/e2e-env.sh start DIR %s\n",
                     running != nullptr ? running : "not named", server.c_str(), server.c_str());
        return false;
    }
    return true;
}

// Milliseconds from the first press after the start to its sound; -1 when none was heard.
double FirstPress(const testkit::SinkRecording& recording, Clock::time_point trigger) {
    std::size_t missed = 0;
    const std::vector<double> ms = Onsets(recording, {trigger}, &missed);
    return ms.empty() ? -1 : ms.front();
}

void PrintFirstPress(double ms, double steadyMedian) {
    if (ms < 0) {
        std::printf("first press after start: not heard within %lld ms\n",
                    static_cast<long long>(kSearchWindow.count()));
        return;
    }
    std::printf("first press after start: %.2f ms (%.2f x the steady median)\n", ms,
                steadyMedian > 0 ? ms / steadyMedian : 0.0);
}

LatencyFigures Figures(const Summary& key, double recordingMedian, double sdlMixerMedian,
                       double firstPress, const std::vector<HeardGap>& gaps,
                       const testkit::StallFigures& stalls) {
    LatencyFigures figures;
    figures.lateWakeups = stalls.lateWakeups;
    figures.longestStallMs = stalls.longestMs;
    figures.stealPercent = stalls.stealPercent;
    figures.keyMedianMs = key.median;
    figures.recordingMedianMs = recordingMedian;
    figures.keyP5Ms = key.p5;
    figures.keyP95Ms = key.p95;
    figures.sdlMixerMedianMs = sdlMixerMedian;
    figures.firstPressMs = firstPress;
    figures.gaps = gaps.size();
    figures.gapsBesideStalls = FindGapCauses(gaps, platform::OutputEvents(), stalls.stalls).stalls;
    figures.underflows = platform::OutputUnderflows();
    figures.bufferFrames = platform::OutputBufferFramesReached();
    figures.priority =
        platform::DescribeRenderPriority(platform::AwaitRenderPriority(std::chrono::seconds(1)));
    return figures;
}

// `text` for the run that started this one, when one did.
void Report(int fd, const std::string& text) {
    if (fd < 0) return;
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::fprintf(stderr, "bench_latency: cannot report the figures\n");
    }
    close(fd);
}

void PrintMachine(const testkit::StallFigures& stalls) {
    std::printf(
        "machine: %.1f%% steal time; %s probe threads (one per processor) woke more than "
        "%.0f ms late %llu times, at worst %.1f ms\n",
        stalls.stealPercent, stalls.realtime ? "real-time" : "normal-priority",
        testkit::MachineStalls::kLateMs, static_cast<unsigned long long>(stalls.lateWakeups),
        stalls.longestMs);
}

// The program's modules and its application object, the settings loaded, for as long as it
// lives; its windows must go first.
class ProgramModules {
  public:
    ProgramModules() : application_(argc_, argv_) { LoadSettings(); }

  private:
    // Started before the application object and ended after it.
    struct EngineModules {
        EngineModules() {
            rkAudioFileReadInitialize();
            rkDSMixerInitialize();
        }
        ~EngineModules() {
            rkDSMixerFinalize();
            rkAudioFileReadFinalize();
        }
        EngineModules(const EngineModules&) = delete;
        EngineModules& operator=(const EngineModules&) = delete;
    };

    EngineModules modules_;
    int argc_ = 1;
    char name_[14] = "bench_latency";
    char* argv_[2] = {name_, nullptr};
    QApplication application_;
};

int Run(const Options& options) {
    if (!OnServer(options.server)) return 2;
    const int rounds = options.rounds;
    const int dropoutSeconds = options.dropoutSeconds;
    TuneOutputFromEnvironment();
    QTemporaryDir dir;
    WriteProgramFolder(dir, dropoutSeconds + 5.0, kToneLevel);
    if (options.midi) WriteMidiPads(dir.path().toStdString() + "/");
    // SDL's driver chosen as the program chooses it, for SDL_mixer too.
    const platform::SdlSoundSystem system;
    const platform::OutputPath path = system.DefaultPath();
    const std::uint32_t frames = platform::OutputBufferFrames(
        path == platform::OutputPath::PulseAudio ? platform::kPulseTargetFrames
                                                 : platform::kOutputBufferFrames);

    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, static_cast<int>(frames), nullptr, 0) != 0) {
        std::fprintf(stderr, "SDL_mixer: %s\n", Mix_GetError());
        return 2;
    }
    Mix_Chunk* chunk = Mix_LoadWAV((dir.path() + "/click.wav").toStdString().c_str());
    if (!chunk) {
        std::fprintf(stderr, "SDL_mixer: %s\n", Mix_GetError());
        return 2;
    }

    const ProgramModules program;
    int result = 0;
    {
        testkit::MachineStalls machine;
        TFrmCenter window;
        window.show();
        window.PrepareChannelsAhead();
        WaitWithEvents(std::chrono::milliseconds(300));
        std::optional<testkit::SinkRecorder> recorder(std::in_place, "", kRate);
        WaitWithEvents(std::chrono::milliseconds(300));
        const Latencies triggers = TriggerRounds(window, chunk, rounds, dir.path());
        const std::vector<Clock::time_point> notes =
            options.midi ? MidiRound(rounds, kTriggerSpacing, WaitWithEvents)
                               .value_or(std::vector<Clock::time_point>())
                         : std::vector<Clock::time_point>();
        WaitWithEvents(std::chrono::milliseconds(200));
        const testkit::SinkRecording recording = recorder->Take();

        std::printf(
            "server %s, driver %s, SDL buffer %u frames at %d Hz (%.2f ms); Batukey plays "
            "through %s\n",
            options.server.c_str(), SDL_GetCurrentAudioDriver(), frames, kRate,
            1000.0 * frames / kRate, platform::OutputPathName(path));
        const Summary key = Measure(recording, triggers.key);
        const Summary direct = Measure(recording, triggers.playKey);
        const Summary mixer = Measure(recording, triggers.sdlMixer);
        const Summary taking = Measure(recording, triggers.keyRecording);
        Print("key", key);
        Print("PlayKey", direct);
        Print("SDL_mixer", mixer);
        Print("key+take", taking);
        Summary midi = Measure(recording, notes);
        midi.missed += static_cast<std::size_t>(rounds) - notes.size();  // never sent
        bool midiMet = true;
        if (options.midi) {
            Print("MIDI", midi);
            midiMet =
                PrintMidiVerdict(midi.median, midi.p95 - midi.p5,
                                 midi.count > 0 && midi.missed == 0, key.median, key.p95 - key.p5);
        }
        const std::string midiFigures =
            options.midi ? MidiFigures(midi.median, midi.p95 - midi.p5) : std::string();
        std::printf(
            "a take recording: key median %+.2f ms against the presses without (goal: "
            "within %.2f ms)\n",
            taking.median - key.median, kRecordingGoalMs);
        const double ratio = mixer.median > 0 ? key.median / mixer.median : 0;
        std::printf("ratio of medians key/SDL_mixer %.2f (goal <= 1.0)\n", ratio);
        const double firstPress = FirstPress(recording, triggers.firstKey);
        PrintFirstPress(firstPress, key.median);

        const Summary timeline = MixerTimeline(system, rounds);
        std::printf(
            "mixer timeline, first frame's place after the trigger (the fixed delay of "
            "one block, rounded to a frame):\n");
        Print("timeline", timeline);

        const auto dropoutStart = Clock::now();
        const std::vector<HeardGap> heard =
            options.server == "pipewire" ? NativeDropoutRun(window, &recorder, dropoutSeconds)
                                         : DropoutRun(window, *recorder, dropoutSeconds);
        const std::size_t gaps = heard.size();
        std::printf(
            "dropouts: %zu gaps in %d s of tone with %d keys struck every %lld ms\n", gaps,
            dropoutSeconds, kDrumKeys,
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(kDrumPeriod).count()));
        const testkit::StallFigures stalls = machine.Finish();
        PrintMachine(stalls);
        PrintGapCauses(heard, platform::OutputEvents(), stalls.stalls, dropoutStart);
        const LatencyFigures figures =
            Figures(key, taking.median, mixer.median, firstPress, heard, stalls);
        std::printf("output: %llu underflows, server buffer up to %u frames, render thread %s\n",
                    static_cast<unsigned long long>(figures.underflows), figures.bufferFrames,
                    figures.priority.c_str());
        Report(options.reportFd, Serialise(figures));
        const bool met = ratio <= 1.0 && key.median <= kGoalMs &&
                         timeline.p95 - timeline.p5 <= kJitterGoalMs && gaps == 0 &&
                         std::abs(taking.median - key.median) <= kRecordingGoalMs && midiMet;
        std::printf(
            "latency key median %.2f ms, sink spread %.2f ms, %s(SDL_mixer median %.2f ms, "
            "spread %.2f ms), ratio %.2f, mixer-timeline spread %.3f ms, dropouts %zu, "
            "SDL_mixer at %u frames: %s\n",
            key.median, key.p95 - key.p5, midiFigures.c_str(), mixer.median, mixer.p95 - mixer.p5,
            ratio, timeline.p95 - timeline.p5, gaps, frames, met ? "goals met" : "goals NOT met");
        result = met ? 0 : 1;
    }
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    return result;
}

// ---- a whole session ----

// The program's side of a session: the window plays the quiet tone from the session's start
// and a key is struck every quarter second to its end; the presses and what the output noted
// go to the run that started this one, which records the sink and stops this process.
int RunSessionProgram(const Options& options) {
    TuneOutputFromEnvironment();
    QTemporaryDir dir;
    const auto length = std::chrono::seconds(*options.session);
    WriteProgramFolder(dir, static_cast<double>(length.count()) + 5.0, kSessionToneLevel);
    const ProgramModules program;
    SessionReport report;
    {
        TFrmCenter window;
        window.show();
        window.PrepareChannelsAhead();
        const Clock::time_point start{std::chrono::nanoseconds(options.sessionStartNs)};
        WaitWithEvents(start - Clock::now());
        PressKey(window, Qt::Key_Z);
        for (int i = 0; Clock::now() < start + length; ++i) {
            report.presses.push_back(Clock::now());
            PressKey(window, Qt::Key_A);
            // Uneven pauses, so the presses fall all over the blocks.
            WaitWithEvents(kSessionPressSpacing + std::chrono::milliseconds(3 * (i % 7)));
        }
        report.events = platform::OutputEvents();
        report.priority = platform::DescribeRenderPriority(
            platform::AwaitRenderPriority(std::chrono::seconds(1)));
    }
    Report(options.reportFd, Serialise(report));
    return 0;
}

std::vector<std::string> SessionArguments(const Options& options, Clock::time_point start) {
    const auto startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    return {"--server=" + options.server, "--session=" + std::to_string(*options.session),
            "--session-start-ns=" + std::to_string(startNs)};
}

std::size_t Underflows(const std::vector<platform::OutputEvent>& events) {
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [](const platform::OutputEvent& event) {
            return event.kind == platform::OutputEventKind::Underflow;
        }));
}

// One session in a measuring run of its own, recorded and stopped from here; true when its
// goals were met. On PipeWire the sink is recorded by a stream of the benchmark's own, as the
// dropout run's tone is.
bool RunSessionOnce(const Options& options, const std::optional<std::string>& user) {
    const auto length = std::chrono::seconds(*options.session);
    std::optional<testkit::SinkRecorder> pulseRecorder;
    std::optional<testkit::PipeWireSinkRecorder> nativeRecorder;
    if (options.server == "pipewire") {
        nativeRecorder.emplace(kRate, static_cast<int>((length + kSessionLead).count()) +
                                          kNativeRecordingMarginSeconds);
    } else {
        pulseRecorder.emplace("", kRate);
    }
    testkit::MachineStalls machine;
    const Clock::time_point start = Clock::now() + kSessionLead;
    ProgramStops stops(options.stalls, start, length, kStopLength);
    const MeasuringRunResult run = RunMeasurement(user, SessionArguments(options, start),
                                                  [&](pid_t pid) { stops.Start(pid); });
    const std::vector<ProgramStop> made = stops.Finish();
    const testkit::StallFigures stalls = machine.Finish();
    const SessionReport report = ParseSessionReport(run.report);
    if (run.exitCode != 0 || report.presses.empty()) {
        throw std::runtime_error("the session's measuring run failed");
    }
    const testkit::SinkRecording recording =
        nativeRecorder ? nativeRecorder->Take() : pulseRecorder->Take();
    std::vector<KeyOnset> onsets;
    for (const Clock::time_point press : report.presses) {
        onsets.push_back({press, OnsetOf(recording, press)});
    }
    const std::vector<HeardGap> gaps = Gaps(recording);
    PrintMachine(stalls);
    PrintGapCauses(gaps, report.events, stalls.stalls, start, made);
    std::printf("output: %zu underflows, render thread %s\n", Underflows(report.events),
                report.priority.c_str());
    const SessionFigures figures =
        FigureSession(onsets, start, length, made, gaps,
                      FindGapCauses(gaps, report.events, stalls.stalls, made), report.events,
                      stalls.stalls);
    PrintSession(figures, start, gaps);
    return figures.met;
}

// One session, or one in each condition when asked, each after the other.
int RunSession(const Options& options) {
    if (!OnServer(options.server)) return 2;
    if (!options.allConditions) {
        std::optional<CpuLoad> load;
        if (options.load) load.emplace();
        return RunSessionOnce(options, options.asUser) ? 0 : 1;
    }
    const std::string user = options.asUser.value_or(kDefaultUser);
    bool met = true;
    for (const Condition& condition : kConditions) {
        std::printf("\n== session, %s%s ==\n", condition.name,
                    condition.ordinaryUser ? (" (" + user + ")").c_str() : "");
        std::optional<CpuLoad> load;
        if (condition.loaded) load.emplace();
        const std::optional<std::string> as =
            condition.ordinaryUser ? std::optional(user) : std::nullopt;
        met = RunSessionOnce(options, as) && met;
    }
    return met ? 0 : 1;
}

// Each condition in a fresh process, then the table.
int RunConditions(const Options& options) {
    const std::string user = options.asUser.value_or(kDefaultUser);
    std::vector<ConditionResult> results;
    for (const Condition& condition : kConditions) {
        std::printf("\n== %s%s ==\n", condition.name,
                    condition.ordinaryUser ? (" (" + user + ")").c_str() : "");
        std::optional<CpuLoad> load;
        if (condition.loaded) load.emplace();
        const std::optional<std::string> as =
            condition.ordinaryUser ? std::optional(user) : std::nullopt;
        const MeasuringRunResult run = RunMeasurement(as, MeasuringArguments(options));
        results.push_back({condition, ParseFigures(run.report)});
    }
    return PrintConditions(results) ? 0 : 1;
}

// One run, on a loaded machine when asked, as another user when asked.
int RunOne(const Options& options) {
    std::optional<CpuLoad> load;
    if (options.load) {
        load.emplace();
        std::fprintf(stderr, "bench_latency: %d busy processes at normal priority\n",
                     load->Processes());
    }
    if (options.asUser) return RunMeasurement(options.asUser, MeasuringArguments(options)).exitCode;
    return Run(options);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: bench_latency [--server=pulseaudio|pipewire] [--seconds=N] [--load] "
                     "[--as-user=NAME] [--conditions=all] [rounds >= 1] [dropout seconds >= 1]\n"
                     "       bench_latency --session=SECONDS [--stalls=N] [--server=...] "
                     "[--load] [--as-user=NAME] [--conditions=all]\n");
        return 2;
    }
    try {
        if (options->sessionStartNs != 0) return RunSessionProgram(*options);
        if (options->session) return RunSession(*options);
        return options->allConditions ? RunConditions(*options) : RunOne(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_latency: %s\n", error.what());
        return 2;
    }
}
