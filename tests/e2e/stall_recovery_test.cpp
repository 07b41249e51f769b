// A host that stops the program for a moment (a busy or virtualised machine does) must not
// leave it slower: once the stops are over, a key sounds as soon after its press as it did
// before them. The program is stopped from outside, SIGSTOP then SIGCONT, as such a host stops
// it. The captured output stays in the kept program folder (capture.wav) when a check fails.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "support/E2eTest.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/OnsetFinder.h"
#include "testkit/MachineStalls.h"
#include "testkit/SinkRecorder.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr int kStops = 3;
constexpr milliseconds kStop{150};
constexpr milliseconds kBetweenStops{1000};
// The output has stepped back down to its short buffer well within this.
constexpr std::chrono::seconds kSettle{15};
// A busy machine's own stalls may rightly grow the buffer again after the stops; the program
// must come back once they end. So the presses after the stops come in rounds this far apart,
// a round counts only when the machine did not stand still in it or in the 10 s before it, and
// one such round back is enough: the fault kept every later press slower.
constexpr int kRounds = 3;
constexpr std::chrono::seconds kBetweenRounds{10};
constexpr std::chrono::seconds kQuietBefore{10};
constexpr int kPresses = 9;
constexpr milliseconds kBetweenPresses{600};
// How much later than before the stops the quickest presses may sound: a buffer that three
// stops had grown (the fault this guards against) made every press 20 ms later.
constexpr Milliseconds kAllowed{5.0};

// The machine's run queue over the last minute, per processor: above 1, processes wait for a
// processor, and a key waits on its way through xdotool, the X server and the program's event
// loop by tens of milliseconds, more than the margin this test judges.
double LoadPerProcessor() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load / std::max(1u, std::thread::hardware_concurrency());
}

class StallRecoveryTest : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        const auto file = folder().addSound("a", makeNoiseBurst(31, milliseconds(200), kTestRate));
        folder().writeKeys({{65, file}});
        sound_.emplace(Sound::read(file));
        startBatukey();
        waitForMainWindow();
        recorder_.emplace(environment().pulseServer(), kTestRate);
    }

    std::vector<Clock::time_point> pressSeveralTimes() const {
        std::vector<Clock::time_point> pressed;
        for (int i = 0; i < kPresses; ++i) {
            pressed.push_back(desktop().press("a"));
            std::this_thread::sleep_for(kBetweenPresses);
        }
        return pressed;
    }

    void stopAFewTimes() const {
        for (int i = 0; i < kStops; ++i) {
            signalBatukey(SIGSTOP);
            std::this_thread::sleep_for(kStop);
            signalBatukey(SIGCONT);
            std::this_thread::sleep_for(kBetweenStops);
        }
    }

    // The floor of the delays from the presses to their sounds: the second shortest, so one
    // stray onset cannot set it. A busy desktop delays a key on its way through xdotool, the X
    // server and the program's event loop by up to 150 ms here, but only ever adds to what the
    // output's buffer holds it back, so the quickest presses show the buffer. Fails the test
    // for a press not heard.
    Milliseconds floorDelay(const OnsetFinder& finder, const std::vector<Clock::time_point>& pressed,
                            const char* what) const {
        std::vector<Milliseconds> delays;
        for (const Clock::time_point press : pressed) {
            const Onset onset = finder.find(*sound_, press);
            EXPECT_GE(onset.score, kFound) << what << ": a press was not heard (best "
                                           << OnsetFinder::describe(onset) << ")";
            std::cout << what << ": " << OnsetFinder::describe(onset) << '\n';
            delays.push_back(onset.delay);
        }
        std::sort(delays.begin(), delays.end());
        return delays[1];
    }

    // Whether a probe found its processor standing still from kQuietBefore before the round's
    // first press to its last.
    static bool heldUp(const std::vector<testkit::Stall>& stalls,
                       const std::vector<Clock::time_point>& round) {
        return std::any_of(stalls.begin(), stalls.end(), [&](const testkit::Stall& stall) {
            return stall.lateMs >= testkit::MachineStalls::kLateMs &&
                   stall.woke >= round.front() - kQuietBefore && stall.woke <= round.back();
        });
    }

    Recording stopRecording() {
        std::this_thread::sleep_for(milliseconds(300));
        Recording recording(recorder_->Take());
        recorder_.reset();
        recording.sound().write(folder().path() / "capture.wav");
        return recording;
    }

  private:
    std::optional<Sound> sound_;
    std::optional<testkit::SinkRecorder> recorder_;
};

TEST_F(StallRecoveryTest, AKeySoundsAsSoonAfterThreeStopsAsBefore) {
    if (LoadPerProcessor() > 1.0) {
        GTEST_SKIP() << "the machine is busier than its processors (load " << LoadPerProcessor()
                     << " per processor): a key's own way varies more than the margin";
    }
    const std::vector<Clock::time_point> before = pressSeveralTimes();
    testkit::MachineStalls machine;
    stopAFewTimes();
    std::vector<std::vector<Clock::time_point>> rounds;
    for (int i = 0; i < kRounds; ++i) {
        std::this_thread::sleep_for(i == 0 ? kSettle : kBetweenRounds);
        rounds.push_back(pressSeveralTimes());
    }
    const testkit::StallFigures stalls = machine.Finish();
    const Recording recording = stopRecording();
    const OnsetFinder finder(recording);
    const Milliseconds delayBefore = floorDelay(finder, before, "before the stops");
    std::vector<Milliseconds> delaysAfter;
    for (const std::vector<Clock::time_point>& round : rounds) {
        const Milliseconds delay = floorDelay(finder, round, "after the stops");
        if (!heldUp(stalls.stalls, round)) delaysAfter.push_back(delay);
    }
    if (delaysAfter.empty()) {
        GTEST_SKIP() << "the machine stood still beside every round (" << stalls.lateWakeups
                     << " wake-ups later than " << testkit::MachineStalls::kLateMs
                     << " ms, the longest " << stalls.longestMs << " ms): nothing to judge";
    }
    EXPECT_LE(*std::min_element(delaysAfter.begin(), delaysAfter.end()), delayBefore + kAllowed)
        << "the program stayed slower after being stopped";
}

}  // namespace
}  // namespace e2e
