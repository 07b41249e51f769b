// The program's own PipeWire output stream, on a PipeWire desktop of the test's own: it plays
// what the mixer renders, on the default sink or a named one, reports the stream lost when the
// server or its sink goes away while it plays, so the next key press opens a device again, a
// stream prepared ahead is taken over by the first Open, and a stream that missed a graph cycle
// asks for a longer one and plays on. The sinks are listed by their descriptions, after the
// system default, in the sound system's device list.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound/SdlSoundSystem.h"
#include "platform/mixer/SoftwareMixer.h"
#include "platform/output/PipeWireConnectionAhead.h"
#include "platform/output/PipeWireSinks.h"
#include "platform/output/PipeWireStreamBackend.h"
#include "support/ChildProcess.h"
#include "support/E2eEnvironment.h"
#include "support/StreamOnPrivateServer.h"
#include "support/StreamProbe.h"

namespace {

namespace fs = std::filesystem;
using e2e::HoldOffCpu;
using e2e::LoopingVoice;
using e2e::WaitFor;
using std::chrono::milliseconds;

std::vector<std::string> InheritedEnvironment() {
    return {"PATH=" + std::string(::getenv("PATH")), "HOME=" + std::string(::getenv("HOME"))};
}

// The value of NAME=value in `environment`.
std::string ValueOf(const std::vector<std::string>& environment, const std::string& name) {
    for (const std::string& entry : environment) {
        if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
    }
    return {};
}

// A PipeWire desktop (scripts/e2e-env.sh, its null sink "null") in a folder of its own, whose
// PipeWire this process's connections reach (PIPEWIRE_RUNTIME_DIR) while the object lives.
class PrivatePipeWire {
  public:
    PrivatePipeWire() {
        started_ = Script({"start", "pipewire"}) == 0;
        if (!started_) return;
        const auto environment = e2e::E2eEnvironment::load(folder_ / "env");
        pulseServer_ = environment.pulseServer();
        ::setenv("PIPEWIRE_RUNTIME_DIR",
                 ValueOf(environment.forChild(), "PIPEWIRE_RUNTIME_DIR").c_str(), 1);
    }
    ~PrivatePipeWire() {
        ::unsetenv("PIPEWIRE_RUNTIME_DIR");
        Script({"stop"});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    PrivatePipeWire(const PrivatePipeWire&) = delete;
    PrivatePipeWire& operator=(const PrivatePipeWire&) = delete;

    bool Ready() const { return started_; }

    void Kill() const {
        pid_t pid = 0;
        std::ifstream(folder_ / "pipewire.pid") >> pid;
        if (pid > 0) ::kill(pid, SIGKILL);
    }

    // Runs pactl on the desktop's PulseAudio layer; what it printed.
    std::string Pactl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "pactl");
        std::vector<std::string> environment = InheritedEnvironment();
        environment.push_back("PULSE_SERVER=" + pulseServer_);
        return e2e::ChildProcess::run(arguments, environment, milliseconds(10'000)).output;
    }

  private:
    // e2e-env.sh start|stop on the folder; its exit code.
    int Script(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"bash", BATUKEY_E2E_ENV_SCRIPT});
        arguments.insert(arguments.begin() + 3, folder_.string());
        return e2e::ChildProcess::run(arguments, InheritedEnvironment(), milliseconds(30'000))
            .exitCode;
    }

    const fs::path folder_ =
        fs::temp_directory_path() / ("batukey-pw-stream-" + std::to_string(::getpid()));
    bool started_ = false;
    std::string pulseServer_;
};

// PipeWire's real-time thread in this process, which runs the streams' process callbacks: the
// one thread beside the main one that carries the process's own name.
pid_t RenderThread() {
    std::string own;
    std::getline(std::ifstream("/proc/self/comm"), own);
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        const auto tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (tid != ::getpid() && comm == own) return tid;
    }
    return 0;
}

TEST(PipeWireStreamTest, NoServerOpensNothingAndListsNoSink) {
    ::setenv("PIPEWIRE_RUNTIME_DIR", "/nonexistent/batukey-no-server", 1);
    platform::SoftwareMixer mixer;
    platform::PipeWireStreamBackend stream;
    platform::PcmFormat granted;
    EXPECT_TRUE(platform::ListPipeWireSinks().empty());
    EXPECT_FALSE(stream.Open(e2e::kStreamFormat, mixer, &granted));
    EXPECT_FALSE(stream.IsOpen());
    ::unsetenv("PIPEWIRE_RUNTIME_DIR");
}

// A stream of the program's on a private PipeWire, and the mixer it renders.
struct PipeWireSetup {
    using Server = PrivatePipeWire;
    using Stream = platform::PipeWireStreamBackend;
    using Connection = platform::PipeWireConnection;
    using Ahead = platform::PipeWireConnectionAhead;
    static std::unique_ptr<Stream> OnConnectionsAhead(std::shared_ptr<Ahead> ahead) {
        return std::make_unique<Stream>(std::string(), std::move(ahead));
    }
};
using PipeWireStreamOnPrivateServer = e2e::StreamOnPrivateServer<PipeWireSetup>;
TEST_F(PipeWireStreamOnPrivateServer, ListsTheSinksByDescriptionAndLosesTheStreamOfOneRemoved) {
    const std::string module =
        server_.Pactl({"load-module", "module-null-sink", "sink_name=batukey-extra",
                       "sink_properties=device.description=Extra"});
    ASSERT_TRUE(WaitFor(
        [] {
            for (const auto& sink : platform::ListPipeWireSinks()) {
                if (sink.name == "batukey-extra") return sink.description == "Extra";
            }
            return false;
        },
        milliseconds(5'000)));
    platform::PipeWireStreamBackend stream("batukey-extra");
    ASSERT_TRUE(Open(stream));
    LoopingVoice voice(mixer_);
    stream.Start();
    EXPECT_TRUE(voice.Advances()) << "the stream renders the mixer on the named sink";

    server_.Pactl({"unload-module", module.substr(0, module.find('\n'))});
    EXPECT_TRUE(WaitFor([&] { return stream.Lost(); }, milliseconds(5'000)));
}

// A stream prepared ahead plays silence, not the mixer, and is not open; the Open of a format it
// plays takes it over (the same render thread plays on) at the graph's rate, whatever rate was
// asked for, and renders the mixer once started.
TEST_F(PipeWireStreamOnPrivateServer, AnOpenTakesOverThePreparedStreamAtTheGraphsRate) {
    const platform::PcmFormat asked{44100, 2, 16};
    ASSERT_TRUE(stream_.Prepare(asked));
    EXPECT_FALSE(stream_.IsOpen());
    const pid_t preparedThread = RenderThread();
    ASSERT_NE(preparedThread, 0);
    stream_.Close();

    platform::PcmFormat granted;
    ASSERT_TRUE(stream_.Open(asked, mixer_, &granted));
    mixer_.SetStreamFormat(granted);
    EXPECT_EQ(granted, (platform::PcmFormat{48000, 2, 16})) << "the desktop's graph runs at 48 kHz";
    EXPECT_EQ(RenderThread(), preparedThread);
    LoopingVoice voice(mixer_);
    stream_.Start();
    EXPECT_TRUE(voice.Advances());
}

TEST_F(PipeWireStreamOnPrivateServer, TheSoundSystemListsTheSinksAfterTheSystemDefault) {
    platform::SdlSoundSystem system;
    ASSERT_EQ(system.DefaultPath(), platform::OutputPath::PipeWire) << system.Driver();
    std::vector<std::pair<std::string, std::string>> devices;
    system.Enumerate([&](const std::string& guid, const std::string& description) {
        devices.emplace_back(guid, description);
        return true;
    });
    const std::vector<std::pair<std::string, std::string>> expected{{"", "Padrão do sistema"},
                                                                    {"null", "Null sink"}};
    EXPECT_EQ(devices, expected);
    LPDIRECTSOUND device;
    EXPECT_EQ(system.Create("null", &device), DS_OK);
    EXPECT_EQ(system.Create("no-such-sink", &device), DSERR_NODRIVER);
}

TEST_F(PipeWireStreamOnPrivateServer, AStreamThatMissedACycleAsksForALongerOneAndPlaysOn) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "needs a second CPU";
    ASSERT_TRUE(Open(stream_));
    LoopingVoice voice(mixer_);
    stream_.Start();
    ASSERT_TRUE(voice.Advances());
    EXPECT_EQ(stream_.LatencyFrames(), platform::kPipeWireLatencyFrames);

    // Held off the CPU for several cycles, again and again: each time the program counts the
    // underflow and the cycle doubles, up to the longest and no further. Each hold is shorter
    // than 100 ms, a stall no cycle is meant to bridge.
    std::uint32_t latency = stream_.LatencyFrames();
    for (int hold = 0; hold < 8; ++hold) {
        const std::uint64_t underflows = platform::OutputUnderflows();
        const milliseconds held(latency * 2000 / 48000 + 10);
        if (!HoldOffCpu(RenderThread(), held)) {
            GTEST_SKIP() << "no right to real-time scheduling";
        }
        EXPECT_TRUE(voice.Advances()) << "after hold " << hold;
        EXPECT_GT(platform::OutputUnderflows(), underflows) << "after hold " << hold;
        const std::uint32_t grown = stream_.LatencyFrames();
        if (latency == platform::kPipeWireLongestLatencyFrames) {
            EXPECT_EQ(grown, latency) << "after hold " << hold;
            break;
        }
        EXPECT_EQ(grown, latency * 2) << "after hold " << hold;
        latency = grown;
    }
    EXPECT_EQ(latency, platform::kPipeWireLongestLatencyFrames);
    EXPECT_FALSE(stream_.Lost());
}

}  // namespace

namespace e2e {
INSTANTIATE_TYPED_TEST_SUITE_P(PipeWire, StreamOnPrivateServer, PipeWireSetup);
}  // namespace e2e
