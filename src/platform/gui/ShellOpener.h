#pragma once
// The desktop's "open this" call: a document, a web address or a mail address is handed to
// the program the desktop associates with it. Never a command line. Callers go through
// Service<ShellOpener>, which tests replace with a recorder.

#include <QString>
#include <functional>

#include "platform/system/Service.h"

class QWidget;

namespace platform {

class ShellOpener {
  public:
    // Called on the user-interface thread, once, when the target could not be opened.
    using Failure = std::function<void()>;

    virtual ~ShellOpener() = default;
    // `verb` is empty for the default action or "open". `failed` runs when the desktop has
    // nothing to open the target with: at once when it has no opener (no xdg-open, no
    // browser), or later, without the caller waiting, when its opener gives up (xdg-open
    // found no program for the target). Once handed over, the program the desktop chose shows
    // its own messages.
    virtual void Open(QWidget* parent, const QString& verb, const QString& target,
                      Failure failed) = 0;
};

// The desktop's opener (DesktopShell.h).
template <>
ShellOpener& Service<ShellOpener>::Real();

inline void ShellOpen(QWidget* parent, const QString& verb, const QString& target,
                      ShellOpener::Failure failed) {
    Service<ShellOpener>::Get().Open(parent, verb, target, std::move(failed));
}

}  // namespace platform
