/*
 * Drives and inspects the windows of an X desktop by running command-line tools, each call in a
 * fresh process with the environment taken at construction. Queries parse what xdotool and
 * xwininfo print and mostly read missing output as "no such window", while input and activation go
 * through xdotool(), which throws when the tool fails. The waits repeat a query until it gives the
 * wanted answer or their time is up.
 */
#include "support/Desktop.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Limits each tool run, not a whole wait: a tool that hangs inside a wait with a shorter timeout
// still takes these 10 s and then throws.
constexpr std::chrono::milliseconds kCommandTimeout{10'000};
constexpr std::chrono::milliseconds kPollInterval{50};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) result.push_back(line);
    }
    return result;
}

}  // namespace

Desktop::Desktop(const E2eEnvironment& environment) : environment_(environment.forChild()) {}

ChildProcess::Result Desktop::run(std::vector<std::string> command) const {
    return ChildProcess::run(std::move(command), environment_, kCommandTimeout);
}

void Desktop::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    const auto result = run(arguments);
    if (result.exitCode != 0) {
        std::string command;
        for (const auto& word : arguments) command += word + " ";
        throw std::runtime_error(command + "failed: " + result.errors);
    }
}

std::vector<WindowId> Desktop::windows(pid_t pid, const std::string& titlePattern) const {
    // Exit code 1 only says that nothing matched.
    return lines(run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid),
                      "--name", titlePattern})
                     .output);
}

// xwininfo's report; empty for a window that no longer exists.
std::string Desktop::describeWindow(const WindowId& window) const {
    return run({"xwininfo", "-id", window}).output;
}

// Override-redirect windows bypass the window manager, as menus and tooltips do. A window that is
// already gone counts as no popup.
bool Desktop::isPopup(const WindowId& window) const {
    return describeWindow(window).find("Override Redirect State: yes") != std::string::npos;
}

bool Desktop::waitUntilHidden(const WindowId& window, std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    // A destroyed window has an empty report and so counts as hidden. The query precedes the
    // deadline check, so a zero timeout still gets one look.
    while (describeWindow(window).find("IsViewable") != std::string::npos) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

WindowId Desktop::activeWindow() const {
    const auto found = lines(run({"xdotool", "getactivewindow"}).output);
    // Nothing printed gives an empty id, which lets waitUntilActive() keep polling while no window
    // is active.
    return found.empty() ? WindowId() : found.front();
}

bool Desktop::waitUntilActive(const WindowId& window, std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    // Ids are compared as text, so `window` must be in the decimal form xdotool prints, as
    // windows() returns it; the same id in hexadecimal would never match.
    while (activeWindow() != window) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

WindowSize Desktop::size(const WindowId& window) const {
    // -1 marks a value not yet read, since sscanf leaves its target alone when a line does not
    // match. "  Width: 640" sets the width to 640, while "  Border width: 0" fails at its first
    // letter.
    WindowSize size{-1, -1};
    for (const auto& line : lines(describeWindow(window))) {
        std::sscanf(line.c_str(), " Width: %d", &size.width);
        std::sscanf(line.c_str(), " Height: %d", &size.height);
    }
    if (size.width < 0 || size.height < 0) {
        throw std::runtime_error("cannot read the size of window " + window);
    }
    return size;
}

void Desktop::activate(const WindowId& window) const {
    // With --sync xdotool returns once the window is active; if that never happens, the command
    // timeout ends the call with an exception.
    xdotool({"windowactivate", "--sync", window});
}

// The event cannot be sent before xdotool starts: that moment is the press, so measured
// delays include xdotool's own start-up rather than hide part of the program's.
Clock::time_point Desktop::keyDown(const std::string& key) const {
    const auto moment = Clock::now();
    xdotool({"keydown", "--delay", "0", key});
    return moment;
}

Clock::time_point Desktop::keyUp(const std::string& key) const {
    const auto moment = Clock::now();
    xdotool({"keyup", "--delay", "0", key});
    return moment;
}

Clock::time_point Desktop::press(const std::string& key) const {
    // The release is sent after the first xdotool has exited, so the key stays down for at least
    // the second one's start-up.
    const auto down = keyDown(key);
    keyUp(key);
    return down;
}

void Desktop::click(const WindowId& window, int x, int y, int button) const {
    // Moving and clicking share one xdotool command, so no other call of this class can move the
    // pointer in between. The coordinates count from the window's top left corner.
    xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
             std::to_string(button)});
}

void Desktop::screenshot(const WindowId& window, const std::filesystem::path& file) const {
    // -frame includes the window manager's border and title bar in the picture.
    const auto result = run({"import", "-frame", "-window", window, file.string()});
    if (result.exitCode != 0) {
        throw std::runtime_error("cannot take a screenshot of window " + window + ": " +
                                 result.errors);
    }
}

}  // namespace e2e
