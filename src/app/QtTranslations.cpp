/*
 * Swaps Qt's own translation to match a language file, by way of the locale that LanguageOfFile
 * names.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/ShippedLanguages.h"

namespace {

QLocale LocaleOf(const std::string& languageFile) {
    const std::string language = LanguageOfFile(languageFile);
    return language.empty() ? QLocale::system() : QLocale(QString::fromStdString(language));
}

// One translator for the whole run, replaced at each change of language.
QTranslator& QtTranslator() {
    // Static because Qt keeps only a pointer to an installed translator.
    static QTranslator translator;
    return translator;
}

}  // namespace

void UseQtTranslations(const std::string& languageFile) {
    QTranslator& translator = QtTranslator();
    QCoreApplication::removeTranslator(&translator);
    // Qt tries the full locale name first, then shorter ones: qtbase_pt_BR, then qtbase_pt.
    const bool found =
        translator.load(LocaleOf(languageFile), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found) QCoreApplication::installTranslator(&translator);
}
