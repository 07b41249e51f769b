#pragma once
// The desktop's opener played by the test while it lives: a script named xdg-open, alone on
// PATH, that notes the arguments it was given and then runs the test's shell commands
// ("exit 3" for an opener that found no program, "exit 0" for one that handed the target on).
// Without commands there is no opener at all: PATH holds an empty folder.

#include <QString>
#include <QStringList>
#include <optional>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"

class FakeOpener {
  public:
    explicit FakeOpener(const std::optional<QString>& then);
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // Whether the opener has noted its arguments, and those of its last run.
    bool Ran() const;
    QStringList Arguments() const;
    // Makes a file in the opener's folder, where its commands find it as "${0%/*}/name".
    void Touch(const std::string& name) const { folder_.Write(name, ""); }

    // Whether a launcher the desktop shell started still runs or awaits its cleanup.
    static bool LaunchersLeft();

  private:
    TempFolder folder_;
    ScopedVariable path_;
    // The environment's own ways to a browser, which Qt tries without an opener, are not the
    // test's desktop.
    ScopedVariable browser_{"BROWSER", std::nullopt};
    ScopedVariable defaultBrowser_{"DEFAULT_BROWSER", std::nullopt};
};
