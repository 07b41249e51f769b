#include "platform/gui/DesktopShell.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace platform {

QUrl DesktopShell::TargetUrl(const QString& target) {
    // Two letters at least, so a drive letter such as "C:" is not taken for a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch()) return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(target);
}

// The desktop knows one action per kind of target: the default verb and "open" are the same.
bool DesktopShell::Open(QWidget*, const QString&, const QString& target) {
    return QDesktopServices::openUrl(TargetUrl(target));
}

}  // namespace platform
