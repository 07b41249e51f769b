// The channels' system-wide update mutex under the program's own names "rkDSMCUpd<n>": shared
// by every channel, another kind of object or another user's mutex under a name skipped, and a
// locked operation that cannot take it doing nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>

#include "platform/system/Sync.h"
#include "support/as_nobody.h"
#include "support/channel_rig.h"

namespace {

std::string ObjectPath(int number) {
    return platform::NamedObjectPath(TrkDSMixerChannel::kMutexPrefix + std::to_string(number));
}

// Holds the program's mutex rkDSMCUpd0 on a thread of its own until destroyed.
class ForeignHolder {
  public:
    ForeignHolder()
        : thread_([this] {
              auto mutex = platform::NamedMutex::Create("rkDSMCUpd0");
              mutex->Wait(platform::INFINITE);
              held_.set_value();
              done_.get_future().wait();
              mutex->Release();
          }) {
        held_.get_future().wait();
    }
    ~ForeignHolder() {
        done_.set_value();
        thread_.join();
    }

  private:
    std::promise<void> held_;
    std::promise<void> done_;
    std::thread thread_;
};

class ChannelMutexNameTest : public testing::Test {
  protected:
    void TearDown() override {
        if (squatted_) ::shm_unlink(ObjectPath(0).c_str());
    }

    // Puts an object of another kind under rkDSMCUpd0, in place of the mutex.
    void SquatFirstName() {
        ::shm_unlink(ObjectPath(0).c_str());
        const int fd = ::shm_open(ObjectPath(0).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        squatted_ = true;
        ASSERT_EQ(::ftruncate(fd, 4096), 0);
        ::close(fd);
    }

    ChannelRig rig_;
    bool squatted_ = false;
};

}  // namespace

TEST_F(ChannelMutexNameTest, ChannelsShareTheMutexNamedWithZero) {
    TrkDSMixerChannel first(&rig_.Mixer());
    TrkDSMixerChannel second(&rig_.Mixer());
    EXPECT_EQ(first.UpdateMutexName(), "rkDSMCUpd0");
    EXPECT_EQ(second.UpdateMutexName(), "rkDSMCUpd0");
}

TEST_F(ChannelMutexNameTest, NameHeldByAnotherKindOfObjectIsSkipped) {
    SquatFirstName();
    {
        TrkDSMixerChannel first(&rig_.Mixer());
        TrkDSMixerChannel second(&rig_.Mixer());
        EXPECT_EQ(first.UpdateMutexName(), "rkDSMCUpd1");
        EXPECT_EQ(second.UpdateMutexName(), "rkDSMCUpd1");
    }
    ::shm_unlink(ObjectPath(1).c_str());
}

// Two users on one machine: this user gets no handle of the other's mutex, held in the middle
// of a step, so its channels take the next name and play without waiting for the other's.
TEST_F(ChannelMutexNameTest, NameHeldByAnotherUserIsSkipped) {
    if (!CanBecomeNobody()) GTEST_SKIP() << "a second user needs a run as root";
    const HeldByNobody other([] {
        std::shared_ptr<platform::NamedMutex> mutex = platform::NamedMutex::Create("rkDSMCUpd0");
        if (!mutex || mutex->Wait(0) == platform::WaitResult::Timeout)
            return std::shared_ptr<void>();
        return std::shared_ptr<void>(mutex.get(), [mutex](void*) { mutex->Release(); });
    });
    ASSERT_TRUE(other.Holds());
    rig_.WriteNoise("a.wav", 1);
    auto channel = rig_.Channel("a.wav");
    EXPECT_EQ(channel->UpdateMutexName(), "rkDSMCUpd1");
    channel->Play();
    EXPECT_EQ(channel->State(), 1);
}

TEST_F(ChannelMutexNameTest, OperationsThatCannotTakeTheMutexDoNothing) {
    rig_.WriteNoise("a.wav", 1);
    rig_.WriteNoise("b.wav", 1);
    auto channel = rig_.Channel("a.wav");
    {
        ForeignHolder holder;  // another program's channel in the middle of a step, say
        channel->Play();
        channel->SetFileName(rig_.Folder().File("b.wav"));
        channel->SetVolume(-100);
    }
    EXPECT_EQ(channel->State(), 0);
    EXPECT_FALSE(rig_.Mixer().IsOpen());
    EXPECT_EQ(channel->FileName(), rig_.Folder().File("a.wav"));
    EXPECT_EQ(channel->Volume(), 0);
    channel->Play();  // free again
    EXPECT_EQ(channel->State(), 1);
}

TEST_F(ChannelMutexNameTest, ReleaseGoesOnWhenStopCannotTakeTheMutex) {
    rig_.WriteNoise("a.wav", 6);
    auto channel = rig_.Channel("a.wav");
    channel->Play();
    rig_.Run(200);
    {
        ForeignHolder holder;
        rig_.Mixer().Close();
        EXPECT_EQ(channel->State(), 0);
    }
    rig_.Run(1000);  // the refill thread is inactive: no step touches the released buffer
    channel->Play();
    EXPECT_EQ(channel->State(), 1);
}
