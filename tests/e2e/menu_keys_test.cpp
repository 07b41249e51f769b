// The menu bar and the drum keys: a menu opened with the mouse and closed with Escape, or a
// tapped Alt, must leave the keyboard to the pads. Space, bound to a sound, must then play it
// rather than open a menu. The captured output stays in the kept program folder (capture.wav)
// when a check fails.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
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
// The title "Arquivo" on the menu bar, below the frame's 28-pixel title bar.
constexpr int kFileMenuX = 30;
constexpr int kFileMenuY = 39;
constexpr int kLeftButton = 1;

class MenuKeysTest;

// What the user does to the menu bar before striking Space.
struct MenuCase {
    std::string name;
    std::function<void(MenuKeysTest&, const WindowId&)> act;
};

void PrintTo(const MenuCase& menuCase, std::ostream* out) {
    *out << menuCase.name;
}

class MenuKeysTest : public E2eTest, public ::testing::WithParamInterface<MenuCase> {
  public:
    void openFileMenuAndEscape(const WindowId& mainWindow) {
        desktop().click(mainWindow, kFileMenuX, kFileMenuY, kLeftButton);
        const WindowId menu =
            waitForWindow(".*", [&](const WindowId& window) { return desktop().isPopup(window); });
        desktop().press("Escape");
        ASSERT_TRUE(desktop().waitUntilHidden(menu, kWindowTimeout)) << "Escape left the menu open";
    }

    void tapAlt(const WindowId&) { desktop().press("alt"); }

  protected:
    std::vector<WindowId> openMenus() const {
        std::vector<WindowId> menus;
        for (const auto& window : desktop().windows(batukeyPid(), ".*")) {
            if (desktop().isPopup(window)) menus.push_back(window);
        }
        return menus;
    }
};

TEST_P(MenuKeysTest, SpacePlaysItsSoundAfterwards) {
    const auto file = folder().addSound("kick", makeNoiseBurst(31, kLength, kTestRate));
    folder().writeKeys({{kSpaceCode, file}});
    const Sound kick = Sound::read(file);
    startBatukey();
    const WindowId mainWindow = waitForMainWindow();
    testkit::SinkRecorder recorder(environment().pulseServer(), kTestRate);

    GetParam().act(*this, mainWindow);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(milliseconds(300));
    const auto pressed = desktop().press("space");
    std::this_thread::sleep_for(kLength + milliseconds(500));
    EXPECT_TRUE(openMenus().empty()) << "Space opened a menu";
    const Recording recording(recorder.Take());
    recording.sound().write(folder().path() / "capture.wav");

    const Onset onset = OnsetFinder(recording).find(kick, pressed);
    ASSERT_GE(onset.score, kFound)
        << "Space did not play its sound (best " << OnsetFinder::describe(onset) << ")";
    EXPECT_LE(onset.delay, kLatest);
}

INSTANTIATE_TEST_SUITE_P(AfterTheMenuBar, MenuKeysTest,
                         ::testing::Values(MenuCase{"escape_from_a_clicked_menu",
                                                    &MenuKeysTest::openFileMenuAndEscape},
                                           MenuCase{"tapped_alt", &MenuKeysTest::tapAlt}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
