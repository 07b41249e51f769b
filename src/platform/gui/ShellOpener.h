#pragma once
// The desktop's "open this" call: a document, a web address or a mail address is handed to
// the program the desktop associates with it. Never a command line. Callers go through
// ActiveShell(), which tests replace with a recorder.

#include <QString>

class QWidget;

namespace platform {

class ShellOpener {
  public:
    virtual ~ShellOpener() = default;
    // `verb` is empty for the default action or "open"; whether the target opened is not
    // reported, as the desktop shows its own messages.
    virtual void Open(QWidget* parent, const QString& verb, const QString& target) = 0;
};

// The opener in force: the desktop's unless a test installed another (nullptr restores it).
ShellOpener& ActiveShell();
void SetActiveShell(ShellOpener* shell);

inline void ShellOpen(QWidget* parent, const QString& verb, const QString& target) {
    ActiveShell().Open(parent, verb, target);
}

}  // namespace platform
