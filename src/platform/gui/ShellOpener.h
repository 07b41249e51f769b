#pragma once
// The desktop's "open this" call: a document, a web address or a mail address is handed to
// the program the desktop associates with it. Never a command line. Callers go through
// Service<ShellOpener>, which tests replace with a recorder.

#include <QString>

#include "platform/system/Service.h"

class QWidget;

namespace platform {

class ShellOpener {
  public:
    virtual ~ShellOpener() = default;
    // `verb` is empty for the default action or "open". False when the desktop has nothing
    // to open the target with (no xdg-open, no browser); once handed over, the program the
    // desktop chose shows its own messages.
    virtual bool Open(QWidget* parent, const QString& verb, const QString& target) = 0;
};

// The desktop's opener (DesktopShell.h).
template <>
ShellOpener& Service<ShellOpener>::Real();

inline bool ShellOpen(QWidget* parent, const QString& verb, const QString& target) {
    return Service<ShellOpener>::Get().Open(parent, verb, target);
}

}  // namespace platform
