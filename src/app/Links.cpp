#include "app/Links.h"

#include <QUrl>
#include <filesystem>
#include <system_error>

#include "app/ShippedLanguages.h"
#include "app/uRotinas.h"

namespace {

constexpr char kHelpPage[] = "doc/index.html";
constexpr char kSoundSetupSection[] = "som";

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
