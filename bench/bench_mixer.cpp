// Mixing cost of the sound output's software mixer against SDL_mixer, side by side in one run.
//
// Both mix the same 44.1 kHz stereo 16-bit chunks, looping, at full level, into a 44.1 kHz
// stereo 16-bit stream in passes of the program's SDL buffer size, with no rate conversion.
//   - Ours: the mixer's render pass (what the stream callback runs), called directly.
//   - SDL_mixer: its own stream callback, run by SDL's disk driver writing to /dev/null with
//     no delay between passes, so passes follow each other as fast as the machine allows. Its
//     mixing work is timed inside the callback, from its music hook (called right after it
//     clears the stream) to its post-mix hook (called once every channel is mixed), so SDL's
//     driver work is left out on its side as it is on ours.
// Times are processor time of the mixing thread. Cost per voice per second of audio = mixing time /
// (voices x seconds of audio mixed); one core mixes 1 s / that cost voices in real time. Resampled
// voices (22.05 kHz into the 44.1 kHz stream) are measured for ours alone: SDL_mixer converts
// chunks when loading them.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/mixer/PcmFormat.h"
#include "platform/output/SdlStreamBackend.h"
#include "platform/testing/ManualSoundOutput.h"
#include "testkit/SoundDevices.h"

namespace {

// Processor time of the calling thread: the machine may be shared, wall time would count the
// other processes' turns too.
double ThreadNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e9 + now.tv_nsec;
}

constexpr platform::PcmFormat kStream{44100, 2, 16};
constexpr int kPassFrames = platform::kOutputBufferFrames;
constexpr int kPasses = 500;  // 11.6 s of audio per measurement
constexpr int kVoiceCounts[] = {1, 16, 64, 256};
constexpr int kRuns = 3;

std::vector<std::uint8_t> NoiseChunk(std::uint32_t frames, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-8000, 8000);
    std::vector<std::uint8_t> bytes(frames * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto value = static_cast<std::int16_t>(sample(random));
        std::memcpy(&bytes[i], &value, 2);
    }
    return bytes;
}

double SecondsOfAudio() {
    return double(kPasses) * kPassFrames / kStream.rate;
}

// Nanoseconds per voice per second of audio, our mixer with `voices` voices of `source`.
double OurCost(int voices, const platform::PcmFormat& source) {
    platform::ManualSoundSystem system;
    system.SetOwnFormat(kStream);
    LPDIRECTSOUND device;
    if (system.Create("", &device) != DS_OK) std::abort();
    std::vector<LPDIRECTSOUNDBUFFER> buffers;
    for (int v = 0; v < voices; ++v) {
        const auto chunk = NoiseChunk(source.rate, static_cast<std::uint32_t>(v));
        LPDIRECTSOUNDBUFFER buffer;
        if (testkit::CreateBuffer(*device, source, source.rate, testkit::kChannelCaps, &buffer) !=
                DS_OK ||
            testkit::WriteBuffer(*buffer, 0, chunk) != DS_OK) {
            std::abort();
        }
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(buffer);
    }
    platform::SoftwareMixer& mixer = system.LastDevice()->Mixer();
    std::vector<std::uint8_t> out(kPassFrames * kStream.FrameBytes());
    for (int i = 0; i < 50; ++i) mixer.Render(out.data(), kPassFrames);
    const double start = ThreadNs();
    for (int i = 0; i < kPasses; ++i) mixer.Render(out.data(), kPassFrames);
    return (ThreadNs() - start) / (voices * SecondsOfAudio());
}

// SDL_mixer's side: the time between the two hooks of each pass.
struct SdlMixerTiming {
    std::atomic<int> passes{0};
    std::atomic<bool> counting{false};
    double passStart = 0;
    double totalNs = 0;
};
SdlMixerTiming timing;

void PassStarts(void*, Uint8*, int) {
    timing.passStart = ThreadNs();
}

void PassEnds(void*, Uint8*, int) {
    if (!timing.counting) return;
    if (timing.passes.load() < kPasses) {
        timing.totalNs += ThreadNs() - timing.passStart;
    }
    timing.passes.fetch_add(1);
}

double SdlMixerCost(int voices) {
    if (Mix_OpenAudioDevice(static_cast<int>(kStream.rate), AUDIO_S16SYS, kStream.channels,
                            kPassFrames, nullptr, 0) != 0) {
        std::fprintf(stderr, "SDL_mixer: %s\n", Mix_GetError());
        std::exit(1);
    }
    Mix_AllocateChannels(voices);
    std::vector<std::vector<std::uint8_t>> chunks;
    std::vector<Mix_Chunk*> loaded;
    for (int v = 0; v < voices; ++v) {
        chunks.push_back(NoiseChunk(kStream.rate, static_cast<std::uint32_t>(v)));
        loaded.push_back(
            Mix_QuickLoad_RAW(chunks.back().data(), static_cast<Uint32>(chunks.back().size())));
        Mix_PlayChannel(v, loaded.back(), -1);
    }
    timing.passes = 0;
    timing.totalNs = 0;
    Mix_HookMusic(PassStarts, nullptr);
    Mix_SetPostMix(PassEnds, nullptr);
    SDL_Delay(50);
    timing.counting = true;
    while (timing.passes.load() < kPasses) SDL_Delay(5);
    timing.counting = false;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (Mix_Chunk* chunk : loaded) Mix_FreeChunk(chunk);
    return timing.totalNs / (voices * SecondsOfAudio());
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The disk driver announces itself on every open; the figures are the output here.
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::printf(
        "Mixing cost per voice per second of audio (ns), %u Hz stereo 16-bit stream, "
        "%d-frame passes, %.0f s of audio each, best of %d runs\n",
        kStream.rate, kPassFrames, SecondsOfAudio(), kRuns);
    std::printf("%8s %12s %12s %8s %16s\n", "voices", "ours", "SDL_mixer", "ratio",
                "ours 22.05 kHz");
    double ours = 0;
    double theirs = 0;
    for (const int voices : kVoiceCounts) {
        // The least disturbed of a few alternating runs: the machine may be busy with others.
        ours = theirs = std::numeric_limits<double>::max();
        double resampled = ours;
        for (int run = 0; run < kRuns; ++run) {
            ours = std::min(ours, OurCost(voices, kStream));
            theirs = std::min(theirs, SdlMixerCost(voices));
            resampled = std::min(resampled, OurCost(voices, {22050, 2, 16}));
        }
        std::printf("%8d %12.0f %12.0f %8.2f %16.0f\n", voices, ours, theirs, ours / theirs,
                    resampled);
        std::fflush(stdout);
    }
    SDL_Quit();
    const double second = 1e9;
    std::printf("Voices one core mixes in real time: ours %.0f, SDL_mixer %.0f\n", second / ours,
                second / theirs);
    std::printf(
        "bench_mixer: %d voices: ours %.0f ns, SDL_mixer %.0f ns per voice-second "
        "(ratio %.2f, goal <= 1); one core mixes %.0f voices in real time (goal >= 256)\n",
        kVoiceCounts[std::size(kVoiceCounts) - 1], ours, theirs, ours / theirs, second / ours);
    return 0;
}
