// The pads window opened from Opções › Teclado… on a real desktop: with it focused, a key bound
// to a sound plays that sound at the sink, as it does in the main window. A screenshot of the
// window is kept among the run's screenshots. The captured output stays in the kept program
// folder (capture.wav) when a check fails.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/E2eTest.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/OnsetFinder.h"
#include "testkit/SinkRecorder.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr int kSpaceCode = 32;
constexpr milliseconds kLength{300};
constexpr milliseconds kLatest{150};
// The title "Opções" on the menu bar, below the frame's 28-pixel title bar.
constexpr int kOptionsMenuX = 110;
constexpr int kOptionsMenuY = 39;
constexpr int kLeftButton = 1;
// Teclado… is the seventh item of Opções, separators aside.
constexpr int kKeyboardItemDowns = 7;

class PadsWindowTest : public E2eTest {
  protected:
    WindowId openPadsWindow(const WindowId& mainWindow) {
        desktop().click(mainWindow, kOptionsMenuX, kOptionsMenuY, kLeftButton);
        waitForWindow(".*", [&](const WindowId& window) { return desktop().isPopup(window); });
        for (int i = 0; i < kKeyboardItemDowns; ++i) desktop().press("Down");
        desktop().press("Return");
        const WindowId pads = waitForWindow("Batukey - Teclado");
        desktop().activate(pads);
        return pads;
    }
};

TEST_F(PadsWindowTest, AKeyPressedInItPlaysItsSound) {
    const auto file = folder().addSound("kick", makeNoiseBurst(37, kLength, kTestRate));
    folder().writeKeys({{kSpaceCode, file}});
    const Sound kick = Sound::read(file);
    startBatukey();
    const WindowId pads = openPadsWindow(waitForMainWindow());
    testkit::SinkRecorder recorder(environment().pulseServer(), kTestRate);

    ASSERT_EQ(desktop().activeWindow(), pads) << "the pads window did not get the focus";
    std::this_thread::sleep_for(milliseconds(300));
    const auto pressed = desktop().press("space");
    std::this_thread::sleep_for(kLength + milliseconds(500));
    screenshot(pads, "pads-window");
    const Recording recording(recorder.Take());
    recording.sound().write(folder().path() / "capture.wav");

    const Onset onset = OnsetFinder(recording).find(kick, pressed);
    ASSERT_GE(onset.score, kFound)
        << "Space did not play its sound (best " << OnsetFinder::describe(onset) << ")";
    EXPECT_LE(onset.delay, kLatest);
}

}  // namespace
}  // namespace e2e
