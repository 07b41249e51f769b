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
    // `verb` is empty for the default action or "open"; whether the target opened is not
    // reported, as the desktop shows its own messages.
    virtual void Open(QWidget* parent, const QString& verb, const QString& target) = 0;
};

// The desktop's opener (DesktopShell.h).
template <>
ShellOpener& Service<ShellOpener>::Real();

inline void ShellOpen(QWidget* parent, const QString& verb, const QString& target) {
    Service<ShellOpener>::Get().Open(parent, verb, target);
}

}  // namespace platform
