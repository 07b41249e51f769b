#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/E2eEnvironment.h"
#include "support/Recording.h"

namespace e2e {

using WindowId = std::string;  // as xdotool prints it

struct WindowSize {
    int width;
    int height;
    bool operator==(const WindowSize&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const WindowSize& size) {
        return out << size.width << " x " << size.height;
    }
};

// The X display of the test run, driven the way a user would: windows found by title, focus
// given through the window manager, real key presses (XTEST) and screenshots.
class Desktop {
  public:
    explicit Desktop(const E2eEnvironment& environment);

    // The visible windows of a process whose title matches an extended regular expression.
    std::vector<WindowId> windows(pid_t pid, const std::string& titlePattern) const;
    // Whether the window is a pop-up (a menu, a tooltip) rather than a window the window
    // manager looks after.
    bool isPopup(const WindowId& window) const;
    // False when the window is still shown after the timeout.
    bool waitUntilHidden(const WindowId& window, std::chrono::milliseconds timeout) const;

    // The window that has the focus; empty when none has.
    WindowId activeWindow() const;
    // False when the window has not got the focus by the timeout.
    bool waitUntilActive(const WindowId& window, std::chrono::milliseconds timeout) const;
    // The size of the window's inside, without the window manager's frame.
    WindowSize size(const WindowId& window) const;

    // Raises and focuses the window and waits until the window manager made it active.
    void activate(const WindowId& window) const;

    // Keys are X key names or chords, as xdotool takes them ("a", "Return", "alt+F4").
    // Each returns the moment just before the event was sent.
    Clock::time_point keyDown(const std::string& key) const;
    Clock::time_point keyUp(const std::string& key) const;
    // Down, then up: returns the moment of the key down.
    Clock::time_point press(const std::string& key) const;
    // Clicks a mouse button (1 left, 3 right) at a point inside the window.
    void click(const WindowId& window, int x, int y, int button) const;

    // A PNG (or any format named by the extension) of the window as it is shown, with the
    // window manager's frame when it has one.
    void screenshot(const WindowId& window, const std::filesystem::path& file) const;

  private:
    ChildProcess::Result run(std::vector<std::string> command) const;
    // An xdotool command that must succeed; throws std::runtime_error with its errors.
    void xdotool(std::vector<std::string> arguments) const;
    std::string describeWindow(const WindowId& window) const;

    std::vector<std::string> environment_;
};

}  // namespace e2e
