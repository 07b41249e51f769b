/*
 * Translates a Windows filter string into Qt name filters and asks for a file with them. The
 * string alternates descriptions and pattern lists between '|' marks; FilterParts splits it and
 * QtPatterns rewrites each list. FilterPart is the reverse of that unescaping, for text put into
 * such a string.
 */
#include "platform/gui/OpenFileDialog.h"

#include "platform/gui/OpenFilePrompt.h"

namespace platform {

namespace {

// "*.wav" becomes "*.[wW][aA][vV]": Linux names are case-sensitive, Windows patterns are not.
QString AnyCasePattern(const QString& pattern) {
    // As a wildcard "*.*" would demand a dot, hiding names such as "README".
    if (pattern == QStringLiteral("*.*")) return QStringLiteral("*");
    QString result;
    for (const QChar c : pattern) {
        // Other characters pass unchanged: "*.mp3" becomes "*.[mM][pP]3".
        if (c.unicode() < 128 && c.isLetter()) {
            result += u'[' + QString(c.toLower()) + c.toUpper() + u']';
        } else {
            result += c;
        }
    }
    return result;
}

QString QtPatterns(const QString& windowsPatterns) {
    QStringList patterns;
    for (const QString& pattern : windowsPatterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty()) patterns += AnyCasePattern(trimmed);
    }
    return patterns.join(u' ');
}

// The parts between the '|' that no '\' escapes, unescaped. Another character after a '\'
// keeps the '\'.
QStringList FilterParts(const QString& windowsFilter) {
    // Starts with one empty part so that back() is valid from the first character.
    QStringList parts{QString()};
    for (qsizetype i = 0; i < windowsFilter.size(); ++i) {
        const QChar c = windowsFilter[i];
        const bool escapes = c == u'\\' && i + 1 < windowsFilter.size() &&
                             (windowsFilter[i + 1] == u'|' || windowsFilter[i + 1] == u'\\');
        if (escapes) {
            parts.back() += windowsFilter[++i];
        } else if (c == u'|') {
            parts += QString();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

}  // namespace

QString FilterPart(const QString& text) {
    QString escaped = text;
    // Backslashes go first, or those added before each '|' would be doubled too.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'|', QStringLiteral("\\|"));
    return escaped;
}

QStringList QtNameFilters(const QString& windowsFilter) {
    const QStringList parts = FilterParts(windowsFilter);
    QStringList filters;
    // Takes parts in pairs; a last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QtPatterns(parts[i + 1]);
        if (patterns.isEmpty()) continue;
        // The dialog shows the description alone and reads the patterns from the parentheses.
        filters += parts[i].trimmed() + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

std::optional<QString> OpenFileDialog::Execute(QWidget* parent) {
    std::optional<QString> chosen =
        Service<OpenFilePrompt>::Get().Ask(parent, {QtNameFilters(filter_), initialDir_});
    // Cancelling leaves the earlier file name in place.
    if (chosen) fileName_ = *chosen;
    return chosen;
}

}  // namespace platform
