// Channels in real time on SDL's dummy output: the refill threads, the system clock and the
// real mixer callback run together, as in the program.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/rkDSMixer.h"
#include "platform/system/PostedMessages.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace {

using namespace std::chrono_literals;
using testkit::SoundFileType;
using testkit::WriteTone;

class ChannelRealTimeTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }

    void SetUp() override {
        rkDSMixerInitialize();
        platform::DispatchPostedMessages();
    }
    void TearDown() override { rkDSMixerFinalize(); }

    std::unique_ptr<TrkDSMixerChannel> Channel(double seconds) {
        const std::string path = folder_.File("tone" + std::to_string(files_++) + ".wav");
        WriteTone(path, SoundFileType::WavS16, 2, 44100, seconds, 440);
        auto channel = std::make_unique<TrkDSMixerChannel>(&mixer_);
        channel->SetFileName(path);
        return channel;
    }

    // Delivers posted messages until `done` holds; gives up after a generous while so a lost
    // notification fails the test instead of hanging it.
    template <typename Done>
    bool DispatchUntil(Done done) {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(10ms);
            platform::DispatchPostedMessages();
        }
        return true;
    }

    TempFolder folder_;
    TrkDSMixer mixer_;
    int files_ = 0;
};

}  // namespace

TEST_F(ChannelRealTimeTest, ShortSoundEndsByItselfAndTellsTheMainThread) {
    auto channel = Channel(0.6);
    int ends = 0;
    channel->SetOnEnd([&](TrkDSMixerChannel*) { ++ends; });
    channel->Play();
    EXPECT_TRUE(mixer_.IsOpen());
    ASSERT_TRUE(DispatchUntil([&] { return ends > 0; }));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(channel->State(), 0);
}

TEST_F(ChannelRealTimeTest, RestartsCloseAndDestructionWhilePlaying) {
    std::vector<std::unique_ptr<TrkDSMixerChannel>> channels;
    for (int i = 0; i < 4; ++i) channels.push_back(Channel(1.5));
    for (int round = 0; round < 40; ++round) {
        auto& channel = *channels[static_cast<std::size_t>(round) % channels.size()];
        channel.Position(0);
        channel.Play();
        std::this_thread::sleep_for(15ms);
        platform::DispatchPostedMessages();
    }
    for (const auto& channel : channels) EXPECT_EQ(channel->State(), 1);

    mixer_.Close();
    for (const auto& channel : channels) EXPECT_EQ(channel->State(), 0);
    for (const auto& channel : channels) channel->Play();
    std::this_thread::sleep_for(450ms);  // past a refill of every channel
    for (const auto& channel : channels) EXPECT_EQ(channel->State(), 1);
    channels.clear();  // destroyed while playing
    EXPECT_TRUE(mixer_.Channels().empty());
}
