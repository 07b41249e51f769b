/*
 * Runs the program under test as a child process and watches it through the desktop. Set-up
 * connects to the environment and makes a program folder; a test then starts the program and polls
 * for its windows. The child's output goes to a log inside the program folder, which the wait
 * errors quote and which survives with the folder after a failure. Starting must come before any
 * wait, since the waits use the child process.
 */
#include "support/E2eTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

}  // namespace

void E2eTest::SetUp() {
    // GoogleTest skips the test body after a fatal failure here but still calls TearDown(), which
    // therefore has to cope with members that were never filled.
    try {
        environment_ = &E2eEnvironment::current();
        desktop_.emplace(*environment_);
        folder_.emplace(BATUKEY_PROGRAM_DIR);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
}

void E2eTest::TearDown() {
    // The process object goes before the folder, which holds its executable and log. The folder
    // itself is removed later, with the fixture, so keep() is still in time here.
    batukey_.reset();
    if (folder_ && HasFailure()) {
        folder_->keep();
        std::cout << "program folder kept for a look: " << folder_->path() << '\n';
    }
}

void E2eTest::startBatukey() {
    ChildProcess::Options options;
    options.command = {folder_->executable().string()};
    options.environment = environment_->forChild();
    // Elsewhere, as from a launcher: the program finds its files from its own folder.
    options.workingDirectory = folder_->path().parent_path();
    options.logFile = logFile();
    batukey_ = std::make_unique<ChildProcess>(options);
}

WindowId E2eTest::waitForWindow(const std::string& titlePattern,
                                const std::function<bool(const WindowId&)>& accept) {
    const auto deadline = Clock::now() + kWindowTimeout;
    for (;;) {
        // Windows are looked at before the exit and the deadline, so at least one look is made,
        // and a window found on the last round still counts.
        for (const auto& window : desktop_->windows(batukey_->pid(), titlePattern)) {
            if (!accept || accept(window)) return window;
        }
        // A zero timeout only polls. The test is for a result, not its value, so an exit code of 0
        // ends the wait too.
        if (const auto exitCode = batukey_->wait(std::chrono::milliseconds(0))) {
            throw std::runtime_error("batukey ended with exit code " + std::to_string(*exitCode) +
                                     " before showing a window titled like '" + titlePattern +
                                     "'; its output:\n" + programOutput());
        }
        if (Clock::now() >= deadline) {
            throw std::runtime_error("batukey showed no window titled like '" + titlePattern +
                                     "' within " + std::to_string(kWindowTimeout.count()) +
                                     " ms; its output:\n" + programOutput());
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

WindowId E2eTest::waitForMainWindow() {
    const WindowId window = waitForWindow(kMainWindowTitle);
    desktop_->activate(window);
    return window;
}

WindowId E2eTest::waitForDialog(const WindowId& mainWindow) {
    // Any title will do, so the filter does the choosing: pop-ups belong to the same process and
    // would otherwise be taken for the dialog.
    return waitForWindow(".*", [&](const WindowId& window) {
        return window != mainWindow && !desktop_->isPopup(window);
    });
}

std::string E2eTest::programOutput() const {
    // A log that cannot be opened reads as empty, which keeps the caller's own error message
    // intact.
    std::ifstream in(logFile());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path E2eTest::logFile() const {
    return folder_->path() / "batukey.log";
}

std::optional<int> E2eTest::waitForExit() {
    return batukey_->wait(kExitTimeout);
}

void E2eTest::screenshot(const WindowId& window, const std::string& name) const {
    const std::filesystem::path folder = BATUKEY_E2E_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    desktop_->screenshot(window, folder / (name + ".png"));
}

}  // namespace e2e
