// The render thread's real-time priority, asked for the desktop's way, for real: each case runs
// in a forked child, as root or as the unprivileged nobody, with its own RLIMIT_RTPRIO and system
// bus, and reports what it recorded beside what the kernel says of the thread. rtkit is played by
// a stand-in on a bus of the test's own, which grants as rtkit does (and refuses a process that
// did not set RLIMIT_RTTIME).

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/system/RealtimePriority.h"
#include "support/as_nobody.h"
#include "support/fake_realtime_kit.h"
#include "support/private_system_bus.h"
#include "support/scoped_variable.h"

namespace {

constexpr std::int64_t kRtkitRunTimeUs = 200000;

enum class Bus { kNone, kWithoutRtkit, kWithRtkit };

struct Case {
    const char* name;
    bool asNobody;
    rlim_t rtprio;     // the child's RLIMIT_RTPRIO
    Bus bus;           // the system bus the child finds
    int rtkitCeiling;  // MaxRealtimePriority of the stand-in rtkit
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The calling thread's scheduling as the kernel reports it.
std::string KernelPolicy() {
    const int policy = ::sched_getscheduler(0);
    if ((policy & ~SCHED_RESET_ON_FORK) != SCHED_FIFO) return "SCHED_OTHER";
    sched_param param{};
    ::sched_getparam(0, &param);
    const std::string reset = (policy & SCHED_RESET_ON_FORK) != 0 ? " reset-on-fork" : "";
    return "SCHED_FIFO " + std::to_string(param.sched_priority) + reset;
}

// Another thread asks for this one, as the stream that opens asks for its render thread; this
// one waits for the answer and reports what the kernel gave it.
std::string AskAndReport() {
    const pid_t renderThread = ::gettid();
    std::thread([renderThread] { platform::RaiseRenderThreadPriority(renderThread); }).join();
    const auto state = platform::AwaitRenderPriority(std::chrono::seconds(5));
    return platform::DescribeRenderPriority(state) + "; thread " + KernelPolicy();
}

int RunAsSelf(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// What AskAndReport() says in a forked child, as nobody or as this process's user.
std::string ReportFromChild(bool asNobody) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const auto report = [&] {
        const std::string text = AskAndReport();
        return ::write(pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0
                                                                                               : 1;
    };
    const int status = asNobody ? RunAsNobody(report) : RunAsSelf(report);
    ::close(pipe[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipe[0]);
    return status == 0 ? text : "child failed with " + std::to_string(status);
}

// RLIMIT_RTPRIO for the life of the object; children forked meanwhile inherit it.
class ScopedRtprio {
  public:
    explicit ScopedRtprio(rlim_t value) {
        ::getrlimit(RLIMIT_RTPRIO, &old_);
        const rlimit limit{value, value};
        took_ = ::setrlimit(RLIMIT_RTPRIO, &limit) == 0;
    }
    ~ScopedRtprio() { ::setrlimit(RLIMIT_RTPRIO, &old_); }
    ScopedRtprio(const ScopedRtprio&) = delete;
    ScopedRtprio& operator=(const ScopedRtprio&) = delete;

    // Raising the limit needs CAP_SYS_RESOURCE, which root lacks in some containers.
    bool Took() const { return took_; }

  private:
    rlimit old_{};
    bool took_ = false;
};

class RealtimePriorityTest : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (!CanBecomeNobody()) GTEST_SKIP() << "needs root: it compares root and nobody";
    }
};

TEST_P(RealtimePriorityTest, RenderThreadGetsWhatItsRightsAllow) {
    const Case& c = GetParam();
    std::optional<PrivateSystemBus> bus;
    std::unique_ptr<FakeRealtimeKit> rtkit;
    std::string address = "unix:path=/nonexistent/batukey-test-no-bus";
    if (c.bus != Bus::kNone) address = bus.emplace().Address();
    if (c.bus == Bus::kWithRtkit) {
        rtkit = std::make_unique<FakeRealtimeKit>(address, c.rtkitCeiling, kRtkitRunTimeUs);
    }
    const ScopedVariable systemBus("DBUS_SYSTEM_BUS_ADDRESS", address);
    const ScopedRtprio rtprio(c.rtprio);
    if (!rtprio.Took()) GTEST_SKIP() << "root may not raise RLIMIT_RTPRIO on this machine";

    EXPECT_EQ(ReportFromChild(c.asNobody), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopOrder, RealtimePriorityTest,
    testing::Values(Case{"RootSetsFifoItself", false, 0, Bus::kNone, 0,
                         "real-time (SCHED_FIFO 4); thread SCHED_FIFO 4 reset-on-fork"},
                    Case{"UserWithinRtprioLimit", true, 2, Bus::kWithRtkit, 20,
                         "real-time (SCHED_FIFO 2); thread SCHED_FIFO 2 reset-on-fork"},
                    Case{"UserAboveWantedRtprio", true, 99, Bus::kNone, 0,
                         "real-time (SCHED_FIFO 4); thread SCHED_FIFO 4 reset-on-fork"},
                    Case{"UserThroughRtkit", true, 0, Bus::kWithRtkit, 20,
                         "real-time through rtkit (4); thread SCHED_FIFO 4 reset-on-fork"},
                    Case{"UserThroughRtkitAtItsCeiling", true, 0, Bus::kWithRtkit, 3,
                         "real-time through rtkit (3); thread SCHED_FIFO 3 reset-on-fork"},
                    Case{"UserWithoutBus", true, 0, Bus::kNone, 0, "normal; thread SCHED_OTHER"},
                    Case{"UserOnBusWithoutRtkit", true, 0, Bus::kWithoutRtkit, 0,
                         "normal; thread SCHED_OTHER"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
