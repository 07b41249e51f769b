/*
 * Turns a hint text into a sized, placed and painted window. ShowText unifies the line breaks,
 * fits and measures the text, then sizes the window before placing it; paintEvent draws the stored
 * text with the same flags and margins. The margins enter TextWidth, ShowText and paintEvent
 * alike, so they have to change together.
 */
#include "platform/gui/HintWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/gui/ScreenText.h"

namespace platform {

namespace {

const QColor kBorder(106, 106, 106);
const QColor kArrow(45, 48, 196);
constexpr int kArrowColumn = 14;  // left of the text, holding the arrow
constexpr int kPadding = 4;
constexpr int kFontPixelSize = 11;  // 8 points on a 96-dpi screen
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// CR LF goes first: replacing lone CRs before it would turn each pair into two line breaks.
QString WithNewlines(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

QFont HintFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(kFontPixelSize);
    return font;
}

}  // namespace

HintWindow::HintWindow(QWidget* owner)
    : QWidget(owner->window(), Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(HintFont());
}

int HintWindow::TextWidth() {
    // 450 less 2 for the border, 14 for the arrow and 8 for padding leaves 426 pixels for text.
    return kMaxWidth - 2 - kArrowColumn - 2 * kPadding;
}

QRect HintWindow::TextBounds() const {
    // The height of 10000 only gives the wrapped text room to grow; the result is the space it
    // really takes.
    return fontMetrics().boundingRect(QRect(0, 0, TextWidth(), 10000), kTextFlags, text_);
}

void HintWindow::ShowText(const QString& text, const QPoint& topLeft) {
    const QSize room(TextWidth(), TextRoomOnScreen(this).height());
    text_ = FitToRoom(WithNewlines(text), fontMetrics(), room);
    const QRect bounds = TextBounds();
    // A text of 100 by 13 pixels gives a window of 124 by 23.
    resize(bounds.width() + kArrowColumn + 2 * kPadding + 2, bounds.height() + 2 * kPadding + 2);
    // Must follow resize, since KeptOnScreen reads the new width and height.
    move(KeptOnScreen(topLeft));
    show();
    raise();
    update();
}

QPoint HintWindow::KeptOnScreen(const QPoint& topLeft) const {
    const QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return topLeft;
    const QRect area = screen->availableGeometry();
    // std::clamp needs its lower bound not above its upper one; std::max ensures that when the
    // window is larger than the screen, which then starts at the left or top edge.
    return {std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())),
            std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height()))};
}

void HintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(kBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    DrawArrow(painter);
    painter.setPen(Qt::black);
    const QRect textArea =
        rect().adjusted(1 + kArrowColumn + kPadding, 1 + kPadding, -1 - kPadding, -1 - kPadding);
    painter.drawText(textArea, kTextFlags, text_);
}

// A small arrow pointing at the first line of the text.
void HintWindow::DrawArrow(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const double midY = 1 + kPadding + fontMetrics().height() / 2.0;
    const double left = 4.5;
    const QPointF head[] = {{left + 3, midY - 4}, {left + 7, midY}, {left + 3, midY + 4}};
    painter.setPen(QPen(kArrow, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(left, midY), QPointF(left + 6.5, midY));
    painter.setBrush(kArrow);
    painter.drawPolygon(head, 3);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace platform
