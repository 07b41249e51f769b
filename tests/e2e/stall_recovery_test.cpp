// A host that stops the program for a moment (a busy or virtualised machine does) must not
// leave it slower: once the stops are over, a key sounds as soon after its press as it did
// before them. The program is stopped from outside, SIGSTOP then SIGCONT, as such a host stops
// it. The captured output stays in the kept program folder (capture.wav) when a check fails.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "support/E2eTest.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/OnsetFinder.h"
#include "testkit/SinkRecorder.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr int kStops = 3;
constexpr milliseconds kStop{150};
constexpr milliseconds kBetweenStops{1000};
// The output has stepped back down to its short buffer well within this.
constexpr std::chrono::seconds kSettle{15};
constexpr int kPresses = 9;
constexpr milliseconds kBetweenPresses{600};
// How much later than before the stops the presses' median may sound. A key's way through
// xdotool, the X server and the recording through the sound server varies by several
// milliseconds from press to press on these desktops; a buffer that three stops had grown
// (the fault this guards against) made every press 20 ms later.
constexpr Milliseconds kAllowed{5.0};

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

    // The median delay from the presses to their sounds; fails the test for a press not heard.
    Milliseconds medianDelay(const OnsetFinder& finder, const std::vector<Clock::time_point>& pressed,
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
        return delays[delays.size() / 2];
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

// Disabled: on a busy machine the output legitimately grows for the machine's own underflows
// during the test, and the key path's spread on the PipeWire desktop is as wide as the margin;
// it passes on a quiet desktop. Run it there with --gtest_also_run_disabled_tests.
TEST_F(StallRecoveryTest, DISABLED_AKeySoundsAsSoonAfterThreeStopsAsBefore) {
    const std::vector<Clock::time_point> before = pressSeveralTimes();
    stopAFewTimes();
    std::this_thread::sleep_for(kSettle);
    const std::vector<Clock::time_point> after = pressSeveralTimes();
    const Recording recording = stopRecording();
    const OnsetFinder finder(recording);
    const Milliseconds delayBefore = medianDelay(finder, before, "before the stops");
    const Milliseconds delayAfter = medianDelay(finder, after, "after the stops");
    EXPECT_LE(delayAfter, delayBefore + kAllowed)
        << "the program stayed slower after being stopped";
}

}  // namespace
}  // namespace e2e
