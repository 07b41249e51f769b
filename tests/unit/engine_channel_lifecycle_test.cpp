// A channel's life beside playback: files it refuses, the played stretch, the mixer's Close,
// destruction, a lost buffer, a refill step that fails, and a release while a step runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "decode/EAudioReadError.h"
#include "platform/system/PostedMessages.h"
#include "platform/system/Sync.h"
#include "support/channel_rig.h"
#include "support/channel_scripted_stream.h"
#include "testkit/SoundFiles.h"

namespace {

using testkit::SoundFileType;

class ChannelLifecycleTest : public testing::Test {
  protected:
    // A channel reading a scripted stream of 10 s.
    std::unique_ptr<TrkDSMixerChannel> ScriptedChannel() {
        auto channel = std::make_unique<TrkDSMixerChannel>(&rig_.Mixer());
        channel->SetFileName("SCRIPTED", ScriptedReader(script_, 10));
        return channel;
    }
    // Output frames rendered so far.
    std::size_t Rendered() const { return rig_.Output().size() / 2; }

    ChannelRig rig_;
    std::shared_ptr<StreamScript> script_ = std::make_shared<StreamScript>();
};

// The message of the error `action` raises; empty when it raises none.
std::string RaisedMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

}  // namespace

TEST_F(ChannelLifecycleTest, FilesTheChannelCannotPlayLeaveItWithoutAFile) {
    struct Case {
        const char* what;
        SoundFileType type;
        int channels;
        double seconds;
        const char* message;
    };
    const Case cases[] = {
        {"three channels", SoundFileType::WavS16, 3, 0.1, "Invalid number of channels."},
        {"24-bit samples", SoundFileType::WavS24, 2, 0.1, "Invalid number of bits per sample."},
        {"shorter than 1 ms", SoundFileType::WavS16, 2, 0.0005, "Audio file is empty."},
    };
    rig_.WriteNoise("good.wav", 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto channel = rig_.Channel("good.wav");
        rig_.WriteNoise("bad.wav", c.seconds, c.type, c.channels);
        EXPECT_EQ(RaisedMessage([&] { channel->SetFileName(rig_.Folder().File("bad.wav")); }),
                  c.message);
        EXPECT_EQ(channel->FileName(), "");
    }
}

TEST_F(ChannelLifecycleTest, MissingFileRaisesTheReadersError) {
    TrkDSMixerChannel channel(&rig_.Mixer());
    EXPECT_THROW(channel.SetFileName(rig_.Folder().File("missing.wav")), EAudioReadError);
    EXPECT_EQ(channel.FileName(), "");
    EXPECT_EQ(RaisedMessage([&] { channel.Play(); }), "No file opened");
}

TEST_F(ChannelLifecycleTest, EmptyNameClosesTheFile) {
    rig_.WriteNoise("a.wav", 0.5);
    auto channel = rig_.Channel("a.wav");
    EXPECT_EQ(channel->FileName(), rig_.Folder().File("a.wav"));
    EXPECT_EQ(channel->Duration(), 500);
    channel->SetFileName("");
    EXPECT_EQ(channel->FileName(), "");
    EXPECT_EQ(RaisedMessage([&] { channel->Play(); }), "No file opened");
}

TEST_F(ChannelLifecycleTest, NameIsKeptApartFromThePathOpened) {
    const auto samples = rig_.WriteNoise("Kick.wav", 0.5);
    TrkDSMixerChannel channel(&rig_.Mixer());
    channel.SetFileName("/SOMEWHERE/KICK.WAV", rig_.Folder().File("Kick.wav"));
    EXPECT_EQ(channel.FileName(), "/SOMEWHERE/KICK.WAV");
    channel.Play();
    rig_.Run(100);
    EXPECT_EQ(FirstDifference(rig_.Output(), 0, samples, 0, FramesOf(100)), -1);
}

TEST_F(ChannelLifecycleTest, StopAndPositionWithoutBufferOrFileDoNothing) {
    TrkDSMixerChannel channel(&rig_.Mixer());
    EXPECT_NO_THROW(channel.Stop());
    EXPECT_NO_THROW(channel.Position(100));
    rig_.WriteNoise("a.wav", 0.5);
    channel.SetFileName(rig_.Folder().File("a.wav"));
    EXPECT_NO_THROW(channel.Stop());
    EXPECT_EQ(channel.State(), 0);
    EXPECT_FALSE(rig_.Mixer().IsOpen());
}

TEST_F(ChannelLifecycleTest, StartWithoutEndPlaysToTheEndOfTheFile) {
    const auto samples = rig_.WriteNoise("a.wav", 2);
    auto channel = rig_.Channel("a.wav");
    channel->SetStartTime(1000);
    EXPECT_EQ(channel->StartTime(), 1000);
    EXPECT_EQ(channel->EndTime(), 0);
    channel->Play();
    rig_.Run(1500);
    EXPECT_EQ(FirstDifference(rig_.Output(), 0, samples, FramesOf(1000), FramesOf(1000)), -1);
    EXPECT_EQ(FirstSound(rig_.Output(), FramesOf(1000), FramesOf(500)), -1);
}

TEST_F(ChannelLifecycleTest, StretchPlaysFromItsStartToItsEnd) {
    const auto samples = rig_.WriteNoise("a.wav", 2);
    auto channel = rig_.Channel("a.wav");
    channel->SetEndTime(1500);
    channel->SetStartTime(1000);  // the end stays where it was
    EXPECT_EQ(channel->EndTime(), 1500);
    channel->Play();
    rig_.Run(1000);
    EXPECT_EQ(FirstDifference(rig_.Output(), 0, samples, FramesOf(1000), FramesOf(500)), -1);
    EXPECT_EQ(FirstSound(rig_.Output(), FramesOf(500), FramesOf(500)), -1);
    EXPECT_EQ(channel->State(), 0);
}

TEST_F(ChannelLifecycleTest, APreparedChannelPlaysFromItsStartWhenPlayedLater) {
    const auto samples = rig_.WriteNoise("a.wav", 2);
    auto channel = rig_.Channel("a.wav");
    channel->Prepare();
    EXPECT_TRUE(rig_.Mixer().IsOpen());
    EXPECT_EQ(channel->State(), 0);
    rig_.Run(300);
    EXPECT_EQ(FirstSound(rig_.Output(), 0, FramesOf(300)), -1) << "a prepared channel is silent";
    channel->Prepare();  // once filled, nothing more
    const std::size_t start = Rendered();
    channel->Play();
    rig_.Run(1000);
    EXPECT_EQ(FirstDifference(rig_.Output(), start, samples, 0, FramesOf(1000)), -1);
    EXPECT_EQ(rig_.Sound().CreateCount(), 1);
}

TEST_F(ChannelLifecycleTest, MixerCloseStopsEveryChannelAndTheNextPlayOpensTheDeviceAgain) {
    const auto samples = rig_.WriteNoise("a.wav", 2);
    auto first = rig_.Channel("a.wav");
    auto second = rig_.Channel("a.wav");
    first->Play();
    second->Play();
    rig_.Run(100);

    rig_.Mixer().SetDeviceIndex(1);
    rig_.Mixer().Close();
    EXPECT_FALSE(rig_.Mixer().IsOpen());
    EXPECT_EQ(first->State(), 0);
    EXPECT_EQ(second->State(), 0);
    EXPECT_EQ(first->FileName(), rig_.Folder().File("a.wav"));  // the file stays open
    rig_.Run(400);  // no refill step touches a released buffer

    first->Play();
    EXPECT_EQ(rig_.Sound().CreateCount(), 2);
    EXPECT_EQ(rig_.Sound().LastGuid(), "Speakers");
    const std::size_t start = Rendered();
    rig_.Run(500);
    EXPECT_EQ(FirstDifference(rig_.Output(), start, samples, 0, FramesOf(500)), -1);
}

TEST_F(ChannelLifecycleTest, DestroyingTheMixerDestroysItsChannels) {
    rig_.WriteNoise("a.wav", 1);
    auto alive = std::make_shared<int>();
    {
        TrkDSMixer mixer;
        for (int i = 0; i < 3; ++i) {
            auto* channel = new TrkDSMixerChannel(&mixer);  // owned by the mixer from here
            channel->SetFileName(rig_.Folder().File("a.wav"));
            channel->SetOnEnd([alive](TrkDSMixerChannel*) {});
        }
        mixer.Channels().front()->Play();
        EXPECT_EQ(mixer.Channels().size(), 3u);
        EXPECT_EQ(alive.use_count(), 4);
    }
    EXPECT_EQ(alive.use_count(), 1);
}

// The registry is searched from its end; a channel freed from anywhere leaves the others in
// the order they were made.
TEST_F(ChannelLifecycleTest, ADestroyedChannelLeavesTheRegistryInOrder) {
    for (const std::vector<int>& order :
         {std::vector{0, 1, 2, 3}, std::vector{3, 2, 1, 0}, std::vector{1, 3, 0, 2}}) {
        TrkDSMixer mixer;
        std::vector<TrkDSMixerChannel*> made;
        for (int i = 0; i < 4; ++i) made.push_back(new TrkDSMixerChannel(&mixer));
        for (const int index : order) {
            delete std::exchange(made[static_cast<std::size_t>(index)], nullptr);
            std::vector<TrkDSMixerChannel*> left;
            std::copy_if(made.begin(), made.end(), std::back_inserter(left),
                         [](const TrkDSMixerChannel* channel) { return channel != nullptr; });
            EXPECT_EQ(mixer.Channels(), left);
        }
    }
}

TEST_F(ChannelLifecycleTest, DestroyingAChannelWhoseEndMessageIsQueuedIsSafe) {
    rig_.WriteNoise("a.wav", 1);
    auto channel = rig_.Channel("a.wav");
    bool ended = false;
    channel->SetOnEnd([&](TrkDSMixerChannel*) { ended = true; });
    channel->Play();
    rig_.Run(1190);
    rig_.Render(10);
    rig_.Clock().Advance(10);  // the step at 1200 ms finds the end and posts; nobody dispatches
    EXPECT_EQ(channel->State(), 0);
    channel.reset();
    platform::DispatchPostedMessages();
    EXPECT_FALSE(ended);
}

TEST_F(ChannelLifecycleTest, BufferLostDuringPlayStopsQuietlyAndTheNextPlayStartsAfresh) {
    const auto samples = rig_.WriteNoise("a.wav", 2);
    auto channel = rig_.Channel("a.wav");
    std::vector<std::thread::id> losses;
    channel->SetOnBufferLost(
        [&](TrkDSMixerChannel*) { losses.push_back(std::this_thread::get_id()); });
    channel->Play();
    rig_.Run(300);
    channel->Stop();

    rig_.Sound().Stream().SimulateRemoval();
    EXPECT_NO_THROW(channel->Play());
    EXPECT_EQ(losses, (std::vector<std::thread::id>{std::this_thread::get_id()}));
    EXPECT_EQ(channel->State(), 0);

    rig_.Sound().Stream().Reconnect();
    channel->Play();
    EXPECT_EQ(channel->State(), 1);
    const std::size_t start = Rendered();
    rig_.Run(500);
    EXPECT_EQ(FirstDifference(rig_.Output(), start, samples, 0, FramesOf(500)), -1);
}

TEST_F(ChannelLifecycleTest, BufferLostDuringARefillStopsTheChannel) {
    const auto samples = rig_.WriteNoise("a.wav", 6);
    auto channel = rig_.Channel("a.wav");
    std::vector<std::thread::id> losses;
    channel->SetOnBufferLost(
        [&](TrkDSMixerChannel*) { losses.push_back(std::this_thread::get_id()); });
    channel->Play();
    rig_.Run(200);
    rig_.Sound().Stream().SimulateRemoval();
    rig_.Run(400);  // the refill at 400 ms meets the loss
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_NE(losses[0], std::this_thread::get_id());  // on the refill thread
    EXPECT_EQ(channel->State(), 0);

    rig_.Sound().Stream().Reconnect();
    channel->Play();
    const std::size_t start = Rendered();
    rig_.Run(900);  // across two refills
    EXPECT_EQ(FirstDifference(rig_.Output(), start, samples, 0, FramesOf(900)), -1);
}

TEST_F(ChannelLifecycleTest, FailedRefillStepEndsThePlaybackAndThenPlayWorks) {
    auto channel = ScriptedChannel();
    int ends = 0;
    channel->SetOnEnd([&](TrkDSMixerChannel*) { ++ends; });
    channel->Play();
    rig_.Run(390);
    script_->failNextRead = true;
    rig_.Run(10);  // the refill at 400 ms fails
    EXPECT_EQ(channel->State(), 0);
    EXPECT_EQ(ends, 1);
    rig_.Run(500);
    EXPECT_EQ(FirstSound(rig_.Output(), FramesOf(410), FramesOf(490)), -1);  // no stale loop

    channel->Play();
    const std::size_t start = Rendered();
    rig_.Run(1000);  // the refill thread is still there: two refills keep the sound going
    EXPECT_EQ(FirstDifference(rig_.Output(), start, ScriptedSamples(0, FramesOf(1000)), 0,
                              FramesOf(1000)),
              -1);
}

// A step is still reading when the buffer is released (by the mixer's Close, or by the
// channel's destruction): the release waits for the step.
TEST_F(ChannelLifecycleTest, ReleaseWaitsForARunningStep) {
    const std::function<void(std::unique_ptr<TrkDSMixerChannel>&)> releases[] = {
        [&](std::unique_ptr<TrkDSMixerChannel>&) { rig_.Mixer().Close(); },
        [](std::unique_ptr<TrkDSMixerChannel>& channel) { channel.reset(); },
    };
    for (const auto& release : releases) {
        auto channel = ScriptedChannel();
        channel->Play();
        rig_.Run(390);
        script_->blockNextRead = true;
        script_->blockedReadDone = false;
        rig_.Run(10);  // the refill at 400 ms now waits inside the reader
        // Let the step go on only after the release has given up on the mutex (250 ms).
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            script_->release.Set();
        });
        release(channel);
        releaser.join();
        EXPECT_TRUE(script_->blockedReadDone);
        if (channel) EXPECT_EQ(channel->State(), 0);
    }
}

// Every channel shares the update mutex, so a refill that decoded under it would hold up key
// presses on all the others: the refill thread decodes before it takes the mutex.
TEST_F(ChannelLifecycleTest, RefillThreadDecodesWithoutTheUpdateMutex) {
    auto channel = ScriptedChannel();
    const auto mutex = platform::NamedMutex::Open(channel->UpdateMutexName());
    ASSERT_TRUE(mutex);
    const auto mainThread = std::this_thread::get_id();
    int refillReads = 0;
    int readsUnderTheMutex = 0;
    script_->onRead = [&] {
        if (std::this_thread::get_id() == mainThread) return;  // Play fills under the mutex
        ++refillReads;
        // Asked from another thread: the mutex is recursive, so its holder could take it.
        const bool taken = std::async(std::launch::async, [&] {
                               const platform::NamedMutexLock lock(*mutex, 0);
                               return static_cast<bool>(lock);
                           }).get();
        if (!taken) ++readsUnderTheMutex;
    };
    channel->Play();
    rig_.Run(4000);  // ten refills, across the ring's end
    EXPECT_GT(refillReads, 0);
    EXPECT_EQ(readsUnderTheMutex, 0);
}
