#include "support/E2eTest.h"

#include <filesystem>

namespace e2e {

void E2eTest::SetUp() {
    try {
        environment_ = &E2eEnvironment::current();
        desktop_.emplace(*environment_);
        folder_.emplace(BATUKEY_PROGRAM_DIR);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
}

void E2eTest::TearDown() {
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
    options.logFile = folder_->path() / "batukey.log";
    batukey_ = std::make_unique<ChildProcess>(options);
}

WindowId E2eTest::waitForMainWindow() const {
    const WindowId window =
        desktop_->waitForWindow(batukey_->pid(), kMainWindowTitle, kWindowTimeout);
    desktop_->activate(window);
    return window;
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
