#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/ChildProcess.h"
#include "support/Desktop.h"
#include "support/E2eEnvironment.h"
#include "support/ProgramFolder.h"

namespace e2e {

// A test that runs the real program from a fresh program folder on the test desktop. The
// folder stays on disk when the test fails, with the program's output in batukey.log.
class E2eTest : public ::testing::Test {
  protected:
    static constexpr std::chrono::milliseconds kWindowTimeout{10'000};
    static constexpr std::chrono::milliseconds kExitTimeout{10'000};
    static constexpr const char* kMainWindowTitle = "^Batukey$";
    static constexpr const char* kErrorBoxTitle = "^Erro$";

    void SetUp() override;
    void TearDown() override;

    const E2eEnvironment& environment() const { return *environment_; }
    const Desktop& desktop() const { return *desktop_; }
    const ProgramFolder& folder() const { return *folder_; }

    // Starts the program from the folder as it is now.
    void startBatukey();
    pid_t batukeyPid() const { return batukey_->pid(); }
    // Waits for a window of the program whose title matches and that `accept` takes (any,
    // when not given); throws std::runtime_error when none shows in time or the program ends
    // first.
    WindowId waitForWindow(const std::string& titlePattern,
                           const std::function<bool(const WindowId&)>& accept = {});
    // Waits for the main window and gives it the keyboard focus.
    WindowId waitForMainWindow();
    // Waits for a window of the program other than `mainWindow` and its menus.
    WindowId waitForDialog(const WindowId& mainWindow);
    void signalBatukey(int number) const { batukey_->signal(number); }
    // Waits at most kExitTimeout for the program to end: its exit code, or nothing.
    std::optional<int> waitForExit();
    // Saves a screenshot of the window as <name>.png among the run's screenshots.
    void screenshot(const WindowId& window, const std::string& name) const;

  private:
    std::filesystem::path logFile() const;
    std::string programOutput() const;

    const E2eEnvironment* environment_ = nullptr;
    std::optional<Desktop> desktop_;
    std::optional<ProgramFolder> folder_;
    std::unique_ptr<ChildProcess> batukey_;
};

}  // namespace e2e
