#include "platform/gui/ScreenText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace platform {
namespace {

const QString kEllipsis = QStringLiteral("…");

// No character of a readable font is narrower than this, so a text of more characters than
// its room's pixels over this cannot be shown whole anyway and is cut before it is measured.
constexpr int kNarrowestCharPx = 2;

int MaxCharsIn(int pixels) {
    return std::max(1, pixels / kNarrowestCharPx);
}

// A path keeps its last part (the file name) whole and as much of its start as fits before it.
QString ElidePath(const QString& word, const QFontMetrics& metrics, int width) {
    const qsizetype lastSlash = word.lastIndexOf(QLatin1Char('/'));
    if (lastSlash <= 0) return {};
    const QString tail = word.mid(lastSlash);
    const int headWidth = width - metrics.horizontalAdvance(tail);
    if (headWidth <= metrics.horizontalAdvance(kEllipsis + QLatin1Char('/'))) return {};
    return metrics.elidedText(word.left(lastSlash), Qt::ElideRight, headWidth) + tail;
}

QString ElideWord(const QString& word, const QFontMetrics& metrics, int width) {
    const QString cut = CutMiddle(word, MaxCharsIn(width));
    if (metrics.horizontalAdvance(cut) <= width) return cut;
    const QString path = ElidePath(cut, metrics, width);
    return path.isEmpty() ? metrics.elidedText(cut, Qt::ElideMiddle, width) : path;
}

// Every word of `line` no wider than `width`; the blanks between words are kept.
QString ElideLongWords(const QString& line, const QFontMetrics& metrics, int width) {
    static const QRegularExpression blanks(QStringLiteral("(\\s+)"));
    QString fitted;
    qsizetype start = 0;
    for (auto match = blanks.globalMatch(line); match.hasNext();) {
        const QRegularExpressionMatch blank = match.next();
        fitted += ElideWord(line.mid(start, blank.capturedStart() - start), metrics, width);
        fitted += blank.captured();
        start = blank.capturedEnd();
    }
    return fitted + ElideWord(line.mid(start), metrics, width);
}

int WrappedHeight(const QString& line, const QFontMetrics& metrics, int width) {
    if (line.isEmpty()) return metrics.lineSpacing();
    return metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, line).height();
}

}  // namespace

QString CutMiddle(const QString& text, int maxChars) {
    if (text.size() <= maxChars) return text;
    const int kept = std::max(0, maxChars - 1);
    return text.left(kept - kept / 2) + kEllipsis + text.right(kept / 2);
}

QString FitToRoom(const QString& text, const QFontMetrics& metrics, QSize room) {
    const int maxLines = std::max(1, room.height() / metrics.lineSpacing());
    // A line cannot show more characters than its lines of room hold.
    const int maxChars = MaxCharsIn(room.width()) * maxLines;
    QStringList kept;
    int height = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString fitted = ElideLongWords(CutMiddle(line, maxChars), metrics, room.width());
        height += WrappedHeight(fitted, metrics, room.width());
        if (height > room.height() && !kept.isEmpty()) {
            kept.append(kEllipsis);
            break;
        }
        kept.append(fitted);
    }
    return kept.join(QLatin1Char('\n'));
}

QSize TextRoomOnScreen(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {640, 480};
    const QSize available = screen->availableGeometry().size();
    return {available.width() / 2, available.height() * 2 / 3};
}

}  // namespace platform
