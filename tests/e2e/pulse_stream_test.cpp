// The program's own PulseAudio output stream, on a sound server of the test's own: it plays
// what the mixer renders, refuses an address where no server answers, and reports the stream
// lost when the server goes away while it plays, so the next key press opens a device again,
// a stream that ran dry asks for a longer buffer and plays on, and its render thread runs at
// the priority the program records for it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/mixer/SoftwareMixer.h"
#include "platform/output/PulseConnectionAhead.h"
#include "platform/output/PulseStreamBackend.h"
#include "platform/system/RealtimePriority.h"
#include "support/ChildProcess.h"
#include "support/OrdinaryUser.h"
#include "support/StreamOnPrivateServer.h"
#include "support/StreamProbe.h"

namespace {

namespace fs = std::filesystem;
using e2e::HoldOffCpu;
using e2e::LoopingVoice;
using e2e::ThreadNamed;
using e2e::WaitFor;
using std::chrono::milliseconds;
constexpr platform::PcmFormat kFormat = e2e::kStreamFormat;

int LastCpu() {
    return std::max(0, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

// A PulseAudio server with a null sink on a socket in a folder of its own, which this
// process's connections use (PULSE_SERVER) while the object lives. It runs on the last CPU,
// away from where a test holds this process's threads off CPU 0.
class PrivateSoundServer {
  public:
    PrivateSoundServer() {
        fs::create_directories(folder_);
        std::ofstream(folder_ / "default.pa")
            << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << Socket()
            << "\nload-module module-null-sink sink_name=private rate=48000\n";
        const std::string state = folder_.string();
        server_ = std::make_unique<e2e::ChildProcess>(e2e::ChildProcess::Options{
            {"taskset", "-c", std::to_string(LastCpu()), "pulseaudio", "-n", "-F",
             (folder_ / "default.pa").string(), "--daemonize=no", "--exit-idle-time=-1",
             "--disallow-exit", "--use-pid-file=no", "--system=no"},
            {"PATH=" + std::string(::getenv("PATH")), "HOME=" + state,
             "PULSE_RUNTIME_PATH=" + state, "PULSE_STATE_PATH=" + state},
            {},
            folder_ / "server.log"});
        ::setenv("PULSE_SERVER", ("unix:" + Socket()).c_str(), 1);
        answering_ = WaitFor([] { return platform::PulseConnection("probe").Ready(); },
                             milliseconds(10'000));
    }
    ~PrivateSoundServer() {
        server_.reset();
        ::unsetenv("PULSE_SERVER");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    bool Ready() const { return answering_; }
    // Lets other users reach the server's socket (it takes anonymous clients).
    void LetOthersConnect() const {
        fs::permissions(folder_, fs::perms::others_exec | fs::perms::group_exec,
                        fs::perm_options::add);
    }
    void Kill() const { server_->signal(SIGKILL); }

  private:
    std::string Socket() const { return (folder_ / "native").string(); }

    const fs::path folder_ =
        fs::temp_directory_path() / ("batukey-pulse-stream-" + std::to_string(::getpid()));
    std::unique_ptr<e2e::ChildProcess> server_;
    bool answering_ = false;
};

TEST(PulseStreamTest, NoServerAtTheAddressOpensNothing) {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/batukey-no-server", 1);
    platform::SoftwareMixer mixer;
    platform::PulseStreamBackend stream;
    platform::PcmFormat granted;
    EXPECT_FALSE(platform::PulseConnection("probe").Ready());
    EXPECT_FALSE(stream.Open(kFormat, mixer, &granted));
    EXPECT_FALSE(stream.IsOpen());
    ::unsetenv("PULSE_SERVER");
}

// What the kernel says of thread `tid`'s scheduling, in the words of DescribeRenderPriority.
std::string KernelPriority(pid_t tid) {
    const int policy = ::sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK;
    sched_param param{};
    ::sched_getparam(tid, &param);
    return policy == SCHED_FIFO ? "SCHED_FIFO " + std::to_string(param.sched_priority) : "normal";
}

// The recorded priority as the kernel would name it.
std::string RecordedPriority(platform::RenderPriorityState state) {
    const bool realTime = state.kind == platform::RenderPriorityKind::kFifo ||
                          state.kind == platform::RenderPriorityKind::kRtkit;
    return realTime ? "SCHED_FIFO " + std::to_string(state.priority) : "normal";
}

// A stream of the program's on a private server, and the mixer it renders.
struct PulseSetup {
    using Server = PrivateSoundServer;
    using Stream = platform::PulseStreamBackend;
    using Connection = platform::PulseConnection;
    using Ahead = platform::PulseConnectionAhead;
    static std::unique_ptr<Stream> OnConnectionsAhead(std::shared_ptr<Ahead> ahead) {
        return std::make_unique<Stream>(std::move(ahead));
    }
};
using PulseStreamOnPrivateServer = e2e::StreamOnPrivateServer<PulseSetup>;
TEST_F(PulseStreamOnPrivateServer, TheRenderThreadRunsAtThePriorityTheProgramRecords) {
    ASSERT_TRUE(Open(stream_));
    LoopingVoice voice(mixer_);
    stream_.Start();
    ASSERT_TRUE(voice.Advances());
    const auto recorded = platform::AwaitRenderPriority(std::chrono::seconds(2));
    EXPECT_EQ(KernelPriority(ThreadNamed("batukey-audio")), RecordedPriority(recorded))
        << platform::DescribeRenderPriority(recorded);
    // Root may set it directly.
    if (::geteuid() == 0) {
        EXPECT_EQ(recorded.kind, platform::RenderPriorityKind::kFifo);
    }
}

// The underflow noted last says the stream went without the server's calls about as long as
// its thread was held.
void ExpectTheLastUnderflowSaysHowLongTheStreamWasNotCalled(milliseconds hold) {
    const std::vector<platform::OutputEvent> events = platform::OutputEvents();
    const auto last = std::find_if(events.rbegin(), events.rend(), [](const auto& event) {
        return event.kind == platform::OutputEventKind::Underflow;
    });
    ASSERT_NE(last, events.rend());
    EXPECT_GE(last->callPauseNs, std::chrono::nanoseconds(hold).count() / 2);
}

TEST_F(PulseStreamOnPrivateServer, AStreamThatRanDryAsksForALongerBufferAndPlaysOn) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "needs a second CPU";
    ASSERT_TRUE(Open(stream_));
    LoopingVoice voice(mixer_);
    stream_.Start();
    ASSERT_TRUE(voice.Advances());
    EXPECT_EQ(stream_.TargetFrames(), platform::kPulseTargetFrames);

    // Held off the CPU longer than the buffer lasts, again and again: each time the program
    // counts the underflow and the buffer grows by half, up to the longest buffer and no further.
    // Each hold is shorter than 100 ms, a stall no buffer is meant to bridge, until the longest
    // buffer is reached; the last is longer than that buffer.
    std::uint32_t target = stream_.TargetFrames();
    for (int hold = 0; hold < 12; ++hold) {
        const std::uint64_t underflows = platform::OutputUnderflows();
        const milliseconds held(target * 1000 / kFormat.rate + 15);
        if (!HoldOffCpu(ThreadNamed("batukey-audio"), held)) {
            GTEST_SKIP() << "no right to real-time scheduling";
        }
        EXPECT_TRUE(voice.Advances()) << "after hold " << hold;
        // The server's notice of the underflow comes when it gets round to it, after the hold.
        EXPECT_TRUE(
            WaitFor([&] { return platform::OutputUnderflows() > underflows; }, milliseconds(2'000)))
            << "no underflow counted after hold " << hold;
        ExpectTheLastUnderflowSaysHowLongTheStreamWasNotCalled(held);
        const std::uint32_t grown = stream_.TargetFrames();
        if (target == platform::kPulseLongestTargetFrames) {
            EXPECT_EQ(grown, target) << "after hold " << hold;
            break;
        }
        EXPECT_GT(grown, target) << "after hold " << hold;
        EXPECT_LE(grown, platform::kPulseLongestTargetFrames);
        target = grown;
    }
    EXPECT_EQ(target, platform::kPulseLongestTargetFrames);
    EXPECT_FALSE(stream_.Lost());
}

// A render thread that gets no real-time scheduling (an ordinary user here: no rtkit,
// RLIMIT_RTPRIO 0) plays from the longer buffer chosen for a thread that other work may hold
// up. The stream plays in a process of that user's: this test program run again for the test
// below.
TEST_F(PulseStreamOnPrivateServer, WithoutRealTimeSchedulingTheStreamTakesTheLongerBuffer) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run a process as another user";
    server_.LetOthersConnect();
    const auto user = e2e::OrdinaryUser::get();
    const auto child = e2e::ChildProcess::run(
        user.runAs({fs::read_symlink("/proc/self/exe").string(),
                    "--gtest_filter=PulseStreamAtNormalPriority.*"}),
        {"PATH=" + std::string(::getenv("PATH")), "HOME=/tmp",
         "PULSE_SERVER=" + std::string(::getenv("PULSE_SERVER")), "BATUKEY_NORMAL_PRIORITY_RUN=1"},
        milliseconds(30'000));
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Run by the test above, as the ordinary user.
TEST(PulseStreamAtNormalPriority, RendersFromTheLongerBuffer) {
    if (!::getenv("BATUKEY_NORMAL_PRIORITY_RUN")) GTEST_SKIP() << "run by another test";
    platform::SoftwareMixer mixer;
    platform::PulseStreamBackend stream;
    platform::PcmFormat granted;
    ASSERT_TRUE(stream.Open(kFormat, mixer, &granted));
    mixer.SetStreamFormat(granted);
    LoopingVoice voice(mixer);
    stream.Start();
    EXPECT_TRUE(voice.Advances());
    EXPECT_TRUE(
        WaitFor([&] { return stream.TargetFrames() >= platform::kPulseNormalPriorityFrames; },
                milliseconds(5'000)));
    EXPECT_EQ(platform::DescribeRenderPriority(platform::RenderPriority()), "normal");
}

}  // namespace

namespace e2e {
INSTANTIATE_TYPED_TEST_SUITE_P(Pulse, StreamOnPrivateServer, PulseSetup);
}  // namespace e2e
