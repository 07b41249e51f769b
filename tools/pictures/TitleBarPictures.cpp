/*
 * Paints the three parts of a title bar and its buttons with QPainter, each into an image of its
 * own. Every bar part starts with the same glass over its full width, and the left and right parts
 * then lay light or shade and streaks on top. A button is built the same way, a body first and
 * then a glyph, with colours and shape picked by kind and state. Later layers blend over earlier
 * ones, so the order of the calls decides the look. Nothing is kept between calls.
 */
#include "TitleBarPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "Palette.h"

namespace pictures {

namespace {

// The glow and the streaks are placed in absolute pixels chosen to fit these widths, so a narrower
// part would cut them off.
constexpr int kLeftWidth = 162;
constexpr int kMiddleWidth = 8;
constexpr int kRightWidth = 101;
constexpr QSize kButtonSize(21, 19);

QImage Transparent(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage of a given size holds uninitialised pixels, so it must be cleared before
    // anything is blended onto it.
    image.fill(Qt::transparent);
    return image;
}

// The glass every part shares, so the joins between the parts do not show: a light top half
// with a gloss and a deeper bottom half, and a dark edge under it.
void PaintGlass(QPainter& painter, int width) {
    const int h = kTitleBarHeight;
    QLinearGradient base(0, 0, 0, h);
    base.setColorAt(0.0, kGlassTop);
    // The stops at 0.48 and 0.52 of 28 pixels lie at about 13.4 and 14.6, so the colour drops
    // within roughly one pixel and reads as a sharp horizon.
    base.setColorAt(0.48, kGlassMiddle);
    base.setColorAt(0.52, kGlassBottom);
    base.setColorAt(1.0, kGlassMiddle.darker(115));
    painter.fillRect(0, 0, width, h, base);
    QLinearGradient gloss(0, 0, 0, h / 2);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 120));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 25));
    // Covers rows 1 to 13, stopping where the dark half begins. The two lines after it are opaque
    // and go last, so rows 0 and 27 keep their plain edge colours.
    painter.fillRect(0, 1, width, h / 2 - 1, gloss);
    painter.fillRect(0, 0, width, 1, QColor(200, 214, 255));
    painter.fillRect(0, h - 1, width, 1, kGlassEdge);
}

// A soft light behind the caption, fading out before the join with the middle slice.
void PaintCaptionGlow(QPainter& painter) {
    // The circle ends at x = 34 + 120 = 154, short of the part's 162 pixels, so the last columns
    // match the middle slice.
    QRadialGradient glow(QPointF(34, kTitleBarHeight * 0.75), 120, QPointF(34, kTitleBarHeight));
    glow.setColorAt(0.0, QColor(150, 200, 255, 110));
    glow.setColorAt(0.6, QColor(150, 200, 255, 30));
    glow.setColorAt(1.0, QColor(150, 200, 255, 0));
    // Rows 14 to 26 only, which leaves the dark edge in row 27 untouched.
    painter.fillRect(0, kTitleBarHeight / 2, kLeftWidth, kTitleBarHeight / 2 - 1, glow);
}

// Three thin light streaks across the glass, echoing sticks crossing a drum.
void PaintStreaks(QPainter& painter, double x) {
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        // With x = 112 the streaks start at 112, 121 and 130, and the last reaches 144 at its top
        // right. Their peak alphas fall from 46 to 36 to 26.
        const double left = x + i * 9;
        QLinearGradient streak(left, 0, left + 18, kTitleBarHeight);
        streak.setColorAt(0.0, QColor(255, 255, 255, 0));
        streak.setColorAt(0.5, QColor(255, 255, 255, 46 - i * 10));
        streak.setColorAt(1.0, QColor(255, 255, 255, 0));
        QPainterPath band;
        band.moveTo(left + 10, 1);
        band.lineTo(left + 14, 1);
        band.lineTo(left + 4, kTitleBarHeight - 1);
        band.lineTo(left, kTitleBarHeight - 1);
        band.closeSubpath();
        painter.fillPath(band, streak);
    }
}

QColor ButtonBase(ButtonKind kind, ButtonState state) {
    const bool close = kind == ButtonKind::Close;
    switch (state) {
        case ButtonState::Normal:
            return close ? QColor(196, 72, 62) : QColor(74, 108, 226);
        case ButtonState::Hover:
            return close ? QColor(236, 96, 78) : QColor(104, 146, 255);
        case ButtonState::Pressed:
            return close ? QColor(150, 40, 34) : QColor(36, 54, 160);
    }
    // Reached only by a value outside the enum, and gives an invalid colour.
    return {};
}

void PaintButtonBody(QPainter& painter, ButtonKind kind, ButtonState state) {
    // A one-pixel pen is centred on its path, so the half-pixel inset makes the outline fill whole
    // pixels and stay inside the 21 x 19 image.
    const QRectF body = QRectF(QPointF(0, 0), kButtonSize).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor base = ButtonBase(kind, state);
    QLinearGradient fill(0, 0, 0, kButtonSize.height());
    fill.setColorAt(0.0, base.lighter(150));
    fill.setColorAt(0.5, base.lighter(110));
    fill.setColorAt(0.51, base);
    fill.setColorAt(1.0, base.lighter(125));
    painter.setPen(QPen(kGlassEdge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, 3.5, 3.5);
    // The inner rim and the gloss on the top half.
    painter.setPen(QPen(QColor(255, 255, 255, state == ButtonState::Pressed ? 50 : 120), 1));
    // Without this the rim's rectangle would be filled with the body gradient a second time.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), 2.5, 2.5);
    QLinearGradient gloss(0, 1, 0, kButtonSize.height() / 2.0);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawRoundedRect(QRectF(2, 2, kButtonSize.width() - 4, kButtonSize.height() / 2.0 - 2),
                            2, 2);
}

// Builds the glyph once around the given centre and strokes it twice, so the shadow always has the
// same shape as the white lines.
void PaintGlyph(QPainter& painter, ButtonKind kind, QPointF centre) {
    QPen shadow(QColor(0, 0, 40, 120), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath glyph;
    switch (kind) {
        case ButtonKind::ControlBox:  // a drop-down chevron: this button opens a menu
            glyph.moveTo(centre + QPointF(-4, -2));
            glyph.lineTo(centre + QPointF(0, 2));
            glyph.lineTo(centre + QPointF(4, -2));
            break;
        case ButtonKind::Minimize:
            glyph.moveTo(centre + QPointF(-4, 3.5));
            glyph.lineTo(centre + QPointF(4, 3.5));
            break;
        case ButtonKind::Close:
            glyph.moveTo(centre + QPointF(-3.5, -3.5));
            glyph.lineTo(centre + QPointF(3.5, 3.5));
            // A second moveTo starts a separate stroke, which keeps the two diagonals of the cross
            // from being joined.
            glyph.moveTo(centre + QPointF(3.5, -3.5));
            glyph.lineTo(centre + QPointF(-3.5, 3.5));
            break;
    }
    // The painter still carries the gloss brush from the body, and drawPath would fill the open
    // chevron with it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(shadow);
    // The shadow goes first, so only the part shifted right and down shows from under the white
    // glyph.
    painter.drawPath(glyph.translated(0.6, 0.8));
    painter.setPen(pen);
    painter.drawPath(glyph);
}

}  // namespace

QImage TitleLeft() {
    QImage image = Transparent({kLeftWidth, kTitleBarHeight});
    QPainter painter(&image);
    PaintGlass(painter, kLeftWidth);
    PaintCaptionGlow(painter);
    PaintStreaks(painter, 112);
    return image;
}

// Nothing here varies from left to right, so stretching the slice sideways does not distort it.
QImage TitleMiddle() {
    QImage image = Transparent({kMiddleWidth, kTitleBarHeight});
    QPainter painter(&image);
    PaintGlass(painter, kMiddleWidth);
    return image;
}

QImage TitleRight() {
    QImage image = Transparent({kRightWidth, kTitleBarHeight});
    QPainter painter(&image);
    PaintGlass(painter, kRightWidth);
    // A darker band under the buttons, fading in from the left.
    QLinearGradient band(0, 0, 40, 0);
    // Alpha rises from 0 at x = 0 to 60 at x = 40 and stays there to the right end, so the shade
    // begins without a step at the join.
    band.setColorAt(0.0, QColor(10, 14, 80, 0));
    band.setColorAt(1.0, QColor(10, 14, 80, 60));
    painter.fillRect(0, 1, kRightWidth, kTitleBarHeight - 2, band);
    PaintStreaks(painter, 0);
    return image;
}

QImage TitleButton(ButtonKind kind, ButtonState state) {
    QImage image = Transparent(kButtonSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintButtonBody(painter, kind, state);
    // A pressed glyph moves from (10.5, 9.5) to (11, 10.5) while the body stays put, which makes
    // it look pushed in.
    const QPointF offset = state == ButtonState::Pressed ? QPointF(0.5, 1) : QPointF();
    PaintGlyph(painter, kind,
               QPointF(kButtonSize.width() / 2.0, kButtonSize.height() / 2.0) + offset);
    return image;
}

// The returned word becomes part of the picture's file name, as in button_control_normal.png, so
// changing it renames the files.
QString ButtonKindName(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::ControlBox:
            return QStringLiteral("control");
        case ButtonKind::Minimize:
            return QStringLiteral("minimize");
        case ButtonKind::Close:
            return QStringLiteral("close");
    }
    return {};
}

QString ButtonStateName(ButtonState state) {
    switch (state) {
        case ButtonState::Normal:
            return QStringLiteral("normal");
        case ButtonState::Hover:
            return QStringLiteral("hover");
        case ButtonState::Pressed:
            return QStringLiteral("pressed");
    }
    return {};
}

}  // namespace pictures
