// Two copies of the program at once: their channels share the system-wide update mutex, so both
// must go on playing side by side, and a copy killed while it holds that mutex must not leave
// the other one silent. The other copy is a forked process with channels of its own on SDL's
// dummy output; the two talk through pipes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/rkDSMixer.h"
#include "platform/system/PostedMessages.h"
#include "platform/system/Sync.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace {

using namespace std::chrono_literals;
using testkit::SoundFileType;
using testkit::WriteTone;

// The name every channel of every copy takes.
constexpr const char* kUpdateMutexName = "rkDSMCUpd0";

// Exit codes of the other copy.
enum ChildResult { kChildOk = 0, kChildNoStart = 2, kChildNeverEnded = 3, kChildNoMutex = 4 };

// One byte each way between the two copies.
class Pipe {
  public:
    Pipe() {
        if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void Send() const { (void)!::write(fds_[1], "x", 1); }
    // False when the other end closed first (the other copy ended).
    bool Receive() const {
        char byte = 0;
        return ::read(fds_[0], &byte, 1) == 1;
    }

  private:
    int fds_[2]{};
};

// The engine of one copy: the module started on the system's sound service (SDL's dummy
// driver here), a mixer on its default device and one channel per file.
class Copy {
  public:
    Copy() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        rkDSMixerInitialize();
    }
    ~Copy() {
        channel_.reset();
        mixer_.reset();
        rkDSMixerFinalize();
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    TrkDSMixerChannel& Channel(const std::string& path) {
        channel_ = std::make_unique<TrkDSMixerChannel>(mixer_.get());
        channel_->SetFileName(path);
        return *channel_;
    }

  private:
    std::unique_ptr<TrkDSMixer> mixer_ = std::make_unique<TrkDSMixer>();
    std::unique_ptr<TrkDSMixerChannel> channel_;
};

// True once the refill thread stopped `channel` after the end of its sound; false after a
// generous while, so a channel that never ends fails the test instead of hanging it.
bool EndsByItself(const TrkDSMixerChannel& channel) {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (channel.State() == 1) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(20ms);
        platform::DispatchPostedMessages();
    }
    return true;
}

// Runs `body` in a forked process, which ends with the code `body` returns.
template <typename Body>
pid_t StartOtherCopy(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

// The exit code of the other copy; -1 when it did not end by itself.
int ResultOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class TwoCopiesTest : public testing::Test {
  protected:
    std::string WriteSound(const std::string& name, double seconds) const {
        const std::string path = folder_.File(name);
        WriteTone(path, SoundFileType::WavS16, 2, 44100, seconds, 440);
        return path;
    }

    TempFolder folder_;
};

}  // namespace

// Each copy plays a sound while the other's plays, and each sound ends by itself: the refill
// steps of both copies take turns on the one mutex.
TEST_F(TwoCopiesTest, BothPlayAtOnceAndTheirSoundsEnd) {
    const std::string mine = WriteSound("mine.wav", 2.0);
    const std::string theirs = WriteSound("theirs.wav", 2.0);
    Pipe theyPlay, iPlay;
    // Forked before this process starts any thread.
    const pid_t other = StartOtherCopy([&] {
        Copy copy;
        TrkDSMixerChannel& channel = copy.Channel(theirs);
        channel.Play();
        if (channel.State() != 1) return kChildNoStart;
        theyPlay.Send();
        iPlay.Receive();
        return EndsByItself(channel) ? kChildOk : kChildNeverEnded;
    });
    ASSERT_GT(other, 0);

    ASSERT_TRUE(theyPlay.Receive());
    Copy copy;
    TrkDSMixerChannel& channel = copy.Channel(mine);
    channel.Play();
    EXPECT_EQ(channel.State(), 1);
    iPlay.Send();
    EXPECT_TRUE(EndsByItself(channel));
    EXPECT_EQ(ResultOf(other), kChildOk);
}

// A copy killed while it holds the mutex: until then this copy's Play gives up after its wait
// and plays nothing; from the kill on, the mutex is taken at once and playback works.
TEST_F(TwoCopiesTest, CopyKilledHoldingTheMutexLeavesItUsable) {
    const std::string path = WriteSound("a.wav", 0.5);
    Pipe holds;
    const pid_t other = StartOtherCopy([&] {
        auto mutex = platform::NamedMutex::Create(kUpdateMutexName);
        if (!mutex || mutex->Wait(10000) == platform::WaitResult::Timeout) return kChildNoMutex;
        holds.Send();
        for (;;) ::pause();
    });
    ASSERT_GT(other, 0);
    ASSERT_TRUE(holds.Receive());

    Copy copy;
    TrkDSMixerChannel& channel = copy.Channel(path);
    EXPECT_TRUE(channel.FileName().empty());  // SetFileName gave up waiting for the mutex
    ASSERT_EQ(::kill(other, SIGKILL), 0);
    ASSERT_EQ(ResultOf(other), -1);

    channel.SetFileName(path);
    EXPECT_EQ(channel.FileName(), path);
    channel.Play();
    EXPECT_EQ(channel.State(), 1);
    EXPECT_TRUE(EndsByItself(channel));
    channel.Play();  // the mutex is whole again: a second round works as the first
    EXPECT_EQ(channel.State(), 1);
}
