#include "app/Links.h"

#include <QUrl>
#include <filesystem>
#include <system_error>

#include "app/ShippedLanguages.h"
#include "app/uRotinas.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ShellOpener.h"

namespace {

constexpr char kHelpPage[] = "doc/index.html";
constexpr char kSoundSetupSection[] = "som";

// A file address is shown as its path, which the user can look for; any other address as
// it is.
QString ShownLocation(const QString& target) {
    const QUrl address(target, QUrl::TolerantMode);
    return address.isLocalFile() ? address.toLocalFile() : target;
}

}  // namespace

QString MailLink(const TDeveloper& developer) {
    return QStringLiteral("mailto:%1?Subject=%2")
        .arg(QString::fromUtf8(developer.mail), QString::fromUtf8(kMailSubject));
}

QString AddressWithoutScheme(const char* address) {
    const QString text = QString::fromUtf8(address);
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    return schemeEnd < 0 ? text : text.mid(schemeEnd + 3);
}

QString HelpPagePath() {
    if (const TShippedLanguage* language = ShippedLanguageOfFile(LanguageFile)) {
        const std::string page = AppPath + language->helpPage;
        std::error_code error;
        if (std::filesystem::is_regular_file(page, error)) return QString::fromStdString(page);
    }
    return QString::fromStdString(AppPath + kHelpPage);
}

QString SoundSetupHelpAddress() {
    // A file address, since in a plain path the '#' would belong to the file name.
    QUrl page = QUrl::fromLocalFile(HelpPagePath());
    page.setFragment(QString::fromLatin1(kSoundSetupSection));
    return page.toString(QUrl::FullyEncoded);
}

void OpenLink(QWidget* parent, const QString& verb, const QString& target) {
    platform::ShellOpen(parent, verb, target, [target] {
        platform::Service<platform::MessageBox>::Get().ShowError(
            QString::fromStdString(STR_ERROR),
            QString::fromStdString(STR_CANNOT_OPEN) + ":\r" + ShownLocation(target));
    });
}
