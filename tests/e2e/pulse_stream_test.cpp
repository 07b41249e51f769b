// The program's own PulseAudio output stream, on a sound server of the test's own: it plays
// what the mixer renders, refuses an address where no server answers, and reports the stream
// lost when the server goes away while it plays, so the next key press opens a device again.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/MixerVoice.h"
#include "platform/PulseStreamBackend.h"
#include "platform/SoftwareMixer.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

bool WaitFor(const std::function<bool()>& condition, milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

// A PulseAudio server with a null sink on a socket in a folder of its own, which this
// process's connections use (PULSE_SERVER) while the object lives.
class PrivateSoundServer {
  public:
    PrivateSoundServer() {
        fs::create_directories(folder_);
        std::ofstream(folder_ / "default.pa")
            << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << Socket()
            << "\nload-module module-null-sink sink_name=private rate=48000\n";
        const std::string state = folder_.string();
        server_ = std::make_unique<e2e::ChildProcess>(e2e::ChildProcess::Options{
            {"pulseaudio", "-n", "-F", (folder_ / "default.pa").string(), "--daemonize=no",
             "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no", "--system=no"},
            {"PATH=" + std::string(::getenv("PATH")), "HOME=" + state,
             "PULSE_RUNTIME_PATH=" + state, "PULSE_STATE_PATH=" + state},
            {},
            folder_ / "server.log"});
        ::setenv("PULSE_SERVER", ("unix:" + Socket()).c_str(), 1);
        answering_ = WaitFor([] { return platform::PulseStreamBackend::ServerAvailable(); },
                             milliseconds(10'000));
    }
    ~PrivateSoundServer() {
        server_.reset();
        ::unsetenv("PULSE_SERVER");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    bool Answering() const { return answering_; }
    void Kill() const { server_->signal(SIGKILL); }

  private:
    std::string Socket() const { return (folder_ / "native").string(); }

    const fs::path folder_ =
        fs::temp_directory_path() / ("batukey-pulse-stream-" + std::to_string(::getpid()));
    std::unique_ptr<e2e::ChildProcess> server_;
    bool answering_ = false;
};

constexpr platform::PcmFormat kFormat{48000, 2, 16};

// A looping voice over a ring of quiet noise, whose position shows the stream rendering.
class LoopingVoice {
  public:
    explicit LoopingVoice(platform::SoftwareMixer& mixer)
        : mixer_(mixer), voice_(kFormat, ring_.data(), kRingFrames, kFormat.rate) {
        for (std::size_t i = 0; i < ring_.size(); ++i) ring_[i] = static_cast<std::uint8_t>(i * 7);
        mixer_.Add(voice_);
        voice_.Play(true);
    }
    ~LoopingVoice() { mixer_.Remove(voice_); }

    // True once the stream has rendered the voice on past where it stands now.
    bool Advances() const {
        const std::uint32_t from = voice_.Position();
        return WaitFor([&] { return voice_.Position() != from; }, milliseconds(2'000));
    }

  private:
    static constexpr std::uint32_t kRingFrames = 4800;
    platform::SoftwareMixer& mixer_;
    std::vector<std::uint8_t> ring_ = std::vector<std::uint8_t>(kRingFrames * 4);
    platform::MixerVoice voice_;
};

TEST(PulseStreamTest, NoServerAtTheAddressMeansNoDriver) {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/batukey-no-server", 1);
    platform::SoftwareMixer mixer;
    platform::PulseStreamBackend stream;
    platform::PcmFormat granted;
    EXPECT_FALSE(platform::PulseStreamBackend::ServerAvailable());
    EXPECT_EQ(stream.Open(kFormat, mixer, &granted), DSERR_NODRIVER);
    EXPECT_FALSE(stream.IsOpen());
    ::unsetenv("PULSE_SERVER");
}

TEST(PulseStreamTest, PlaysUntilTheServerGoesAwayAndThenReportsTheStreamLost) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Answering());
    platform::SoftwareMixer mixer;
    platform::PulseStreamBackend stream;
    platform::PcmFormat granted;
    ASSERT_EQ(stream.Open(kFormat, mixer, &granted), DS_OK);
    mixer.SetStreamFormat(granted);
    LoopingVoice voice(mixer);
    stream.Start();
    EXPECT_TRUE(voice.Advances()) << "the stream renders the mixer";
    EXPECT_FALSE(stream.Lost());

    server.Kill();
    EXPECT_TRUE(WaitFor([&] { return stream.Lost(); }, milliseconds(5'000)));
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
}

TEST(PulseStreamTest, ReopensAfterCloseAndRendersAgain) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Answering());
    platform::SoftwareMixer mixer;
    platform::PulseStreamBackend stream;
    platform::PcmFormat granted;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(stream.Open(kFormat, mixer, &granted), DS_OK) << "round " << round;
        mixer.SetStreamFormat(granted);
        LoopingVoice voice(mixer);
        stream.Start();
        EXPECT_TRUE(voice.Advances()) << "round " << round;
        stream.Close();
    }
}

}  // namespace
