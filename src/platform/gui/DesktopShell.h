#pragma once
// Opens documents and addresses through the desktop (QDesktopServices: xdg-open and friends).

#include <QUrl>

#include "platform/gui/ShellOpener.h"

namespace platform {

class DesktopShell : public ShellOpener {
  public:
    bool Open(QWidget* parent, const QString& verb, const QString& target) override;

    // The address for a target: one that starts with a scheme ("https:", "mailto:") is an
    // address; anything else is a file path.
    static QUrl TargetUrl(const QString& target);
};

}  // namespace platform
