#pragma once
// Opens documents and addresses through the desktop: its opener xdg-open, watched until it
// has handed the target on, else Qt's own ways (a browser the environment names).

#include <QUrl>

#include "platform/gui/ShellOpener.h"

namespace platform {

class DesktopShell : public ShellOpener {
  public:
    void Open(QWidget* parent, const QString& verb, const QString& target, Failure failed) override;

    // The address for a target: one that starts with a scheme ("https:", "mailto:") is an
    // address; anything else is a file path.
    static QUrl TargetUrl(const QString& target);
};

}  // namespace platform
