// The SDL2 sound service in real time, on SDL's dummy driver: devices, a stream that really
// runs on its own thread, and buffers made, restarted and released while it mixes them (run
// under AddressSanitizer and ThreadSanitizer to prove the mixer never touches a released one).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound/SdlSoundSystem.h"
#include "support/sound_output_fixture.h"
#include "testkit/SoundDevices.h"
#include "testkit/SoundFiles.h"

namespace {

using soundtest::BytesOf;
using soundtest::kStereo16At44k;
using soundtest::MakeBuffer;
using soundtest::PlayCursor;
using soundtest::Write;
using testkit::NoiseSamples;

class SoundSdlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // The default device at the priority level, its stream running at 44.1 kHz.
    LPDIRECTSOUND OpenDefault() {
        LPDIRECTSOUND device;
        EXPECT_EQ(testkit::OpenDefaultDevice(system_, kStereo16At44k, &device, &primary_), DS_OK);
        return device;
    }

    platform::SdlSoundSystem system_;
    LPDIRECTSOUNDBUFFER primary_;
};

TEST_F(SoundSdlTest, ListsTheSystemDefaultFirstAndRefusesUnknownDevices) {
    ASSERT_EQ(system_.Driver(), "dummy");
    std::vector<std::string> guids;
    ASSERT_EQ(system_.Enumerate([&](const std::string& guid, const std::string& description) {
        if (guids.empty()) EXPECT_EQ(description, "Padrão do sistema");
        guids.push_back(guid);
        return true;
    }),
              DS_OK);
    ASSERT_FALSE(guids.empty());
    EXPECT_EQ(guids.front(), "");
    LPDIRECTSOUND device;
    EXPECT_EQ(system_.Create("No such device", &device), DSERR_NODRIVER);
}

TEST_F(SoundSdlTest, PlayingBufferAdvancesOnTheStreamsOwnThread) {
    LPDIRECTSOUND device = OpenDefault();
    auto buffer = MakeBuffer(*device, kStereo16At44k, 44100);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Not a timing check: the loop only guards against a stream that never runs.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PlayCursor(*buffer) == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(PlayCursor(*buffer), 0u);
}

TEST_F(SoundSdlTest, BuffersRestartedAndReleasedWhileTheStreamMixesThem) {
    LPDIRECTSOUND device = OpenDefault();
    const auto noise = BytesOf(NoiseSamples(2, 44100, 0.05));
    const std::uint32_t frames = static_cast<std::uint32_t>(noise.size()) / 4;

    // One buffer refilled behind its cursor by another thread, as a channel's refill does.
    auto streamed = MakeBuffer(*device, kStereo16At44k, frames);
    Write(*streamed, 0, noise);
    ASSERT_EQ(streamed->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::atomic<bool> done{false};
    std::thread refill([&] {
        std::uint32_t written = 0;
        while (!done) {
            const std::uint32_t cursor = PlayCursor(*streamed);
            if (cursor != written) {
                const std::uint32_t length = (cursor + noise.size() - written) % noise.size();
                Write(*streamed, written,
                      std::vector<std::uint8_t>(noise.begin(), noise.begin() + length));
                written = cursor;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    for (int round = 0; round < 200; ++round) {
        auto buffer = MakeBuffer(*device, kStereo16At44k, frames);
        Write(*buffer, 0, noise);
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 7)));
        // The program's restart, then a release while still playing.
        ASSERT_EQ(buffer->Stop(), DS_OK);
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        Write(*buffer, 0, noise);
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 5)));
    }
    done = true;
    refill.join();
}

}  // namespace
