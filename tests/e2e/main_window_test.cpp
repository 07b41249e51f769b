// The program as a user starts and ends it: its window with the focus, the boxes for missing
// sound files at start, the settings file written when the window closes, and an end when the
// system asks for one.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "support/E2eTest.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

std::vector<std::string> nonEmptyLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

class MainWindowTest : public E2eTest {};

TEST_F(MainWindowTest, ShowsItsWindowWithTheKeyboardFocusOnAFirstRun) {
    startBatukey();
    const WindowId window = waitForWindow(kMainWindowTitle);
    EXPECT_TRUE(desktop().waitUntilActive(window, kWindowTimeout)) << "the window has no focus";
    screenshot(window, "main-window");
    EXPECT_EQ(desktop().size(window), (WindowSize{357, 291}));
}

TEST_F(MainWindowTest, WritesTheSettingsFileWhenItsWindowIsClosed) {
    startBatukey();
    waitForMainWindow();
    ASSERT_FALSE(std::filesystem::exists(folder().settingsFile()));
    desktop().press("alt+F4");  // the window manager's close
    const auto exitCode = waitForExit();
    ASSERT_TRUE(exitCode.has_value()) << "still running after the close";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(nonEmptyLines(folder().settingsFile()),
              (std::vector<std::string>{"[Config]", "LanguageFile=", "OpenWaveDir="}));
}

TEST_F(MainWindowTest, EndsWhenTheSystemAsksItToStop) {
    startBatukey();
    waitForMainWindow();
    signalBatukey(SIGTERM);  // as at log-out or from a task manager
    EXPECT_TRUE(waitForExit().has_value()) << "still running after SIGTERM";
}

TEST_F(MainWindowTest, ReportsEachMissingSoundFileInABoxBeforeTheWindowShows) {
    const auto present =
        folder().addSound("present", makeNoiseBurst(1, milliseconds(100), kTestRate));
    folder().writeKeys({{65, folder().path() / "sounds" / "missing-1.wav"},
                        {83, present},
                        {68, folder().path() / "sounds" / "missing-2.wav"}});
    startBatukey();
    for (int box = 1; box <= 2; ++box) {
        SCOPED_TRACE("box " + std::to_string(box));
        const WindowId error = waitForWindow(kErrorBoxTitle);
        if (box == 1) screenshot(error, "missing-file-box");
        EXPECT_TRUE(desktop().windows(batukeyPid(), kMainWindowTitle).empty());
        desktop().activate(error);
        desktop().press("Return");
        ASSERT_TRUE(desktop().waitUntilHidden(error, kWindowTimeout));
    }
    waitForMainWindow();
    EXPECT_TRUE(desktop().windows(batukeyPid(), kErrorBoxTitle).empty());
}

}  // namespace
}  // namespace e2e
