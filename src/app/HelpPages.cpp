#include "app/HelpPages.h"

#include <QString>
#include <QUrl>

#include "app/uRotinas.h"
#include "platform/gui/ShellOpener.h"

namespace {

constexpr char kHelpPage[] = "doc/index.html";
constexpr char kSoundSetupSection[] = "som";

QString HelpPagePath() {
    return QString::fromStdString(AppPath + kHelpPage);
}

}  // namespace

void OpenHelpPage(QWidget* parent) {
    platform::ShellOpen(parent, QString(), HelpPagePath());
}

void OpenSoundSetupHelp(QWidget* parent) {
    // Handed over as a file address: in a plain path the '#' would be part of the file name.
    QUrl page = QUrl::fromLocalFile(HelpPagePath());
    page.setFragment(QString::fromLatin1(kSoundSetupSection));
    platform::ShellOpen(parent, QString(), page.toString(QUrl::FullyEncoded));
}
