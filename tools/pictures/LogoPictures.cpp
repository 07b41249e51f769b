/*
 * Draws the logo as vector shapes in one set of design units and lets the painter's scale fit them
 * to each output size. PaintLogo combines the sticks and drum with the name, while ProgramIcon
 * uses the sticks and drum alone, moved into a square. Sizes and pen widths in the helpers are
 * therefore design units, not pixels.
 */
#include "LogoPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>

#include "Palette.h"

namespace pictures {

namespace {

constexpr QSizeF kDesign(242, 48);  // the logo is designed at the size of the large one
// The drum and sticks with their outlines, in the logo's design units, squared around them.
constexpr QRectF kSticksAndDrum(0, -7, 56, 56);

QPainterPath NamePath() {
    // Qt substitutes another font if this one is not installed, which changes the letter shapes.
    // Fonts also need a running QGuiApplication.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(36);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("Batukey"));
    // Leaning forward, like a drummer on the beat, and placed right of the sticks.
    const QTransform lean(1, 0, -0.18, 1, 0, 0);
    // The shear moves a point right by 0.18 of its height above the baseline, so 20 units up means
    // 3.6 to the right. The box is measured afterwards because leaning changes it; the name then
    // starts at x 58 and is centred on y 23.
    QPainterPath leaning = lean.map(text);
    const QRectF box = leaning.boundingRect();
    return leaning.translated(58 - box.left(), 23 - box.center().y());
}

// Builds a tapered shaft around the line from butt to tip, full width at the butt and half at the
// tip, with a round bead on the end. The two points must differ, since their distance is a
// divisor.
QPainterPath Stick(QPointF butt, QPointF tip, double width) {
    const QPointF along = (tip - butt) / std::hypot(tip.x() - butt.x(), tip.y() - butt.y());
    const QPointF across(-along.y(), along.x());
    QPainterPath stick;
    stick.moveTo(butt + across * width / 2);
    stick.lineTo(tip + across * width / 4);
    stick.lineTo(tip - across * width / 4);
    stick.lineTo(butt - across * width / 2);
    stick.closeSubpath();
    stick.addEllipse(tip, width * 0.45, width * 0.45);
    // Merges bead and shaft into one outline; otherwise the pen would draw their edges across each
    // other.
    return stick.simplified();
}

// Two crossed drumsticks with a small drum under them, on the left of the name.
void PaintSticksAndDrum(QPainter& painter) {
    // The drum: a small snare seen from the front and above.
    const QRectF shell(10, 22, 38, 18);
    QLinearGradient shellFill(shell.left(), 0, shell.right(), 0);
    shellFill.setColorAt(0.0, kAccent.darker(140));
    shellFill.setColorAt(0.35, kAccent.lighter(150));
    shellFill.setColorAt(1.0, kAccent.darker(120));
    painter.setPen(QPen(kOutline, 1.6));
    painter.setBrush(shellFill);
    painter.drawRoundedRect(shell, 3, 3);
    painter.setPen(QPen(QColor(230, 232, 240), 1.4));
    // Gives rods at 16, 25, 34 and 43; the next, 52, lies past the shell.
    for (double x = shell.left() + 6; x < shell.right() - 2; x += 9) {
        painter.drawLine(QPointF(x, shell.top() + 3), QPointF(x, shell.bottom() - 3));
    }
    painter.setPen(QPen(kOutline, 1.6));
    painter.setBrush(QColor(246, 243, 232));
    painter.drawEllipse(QRectF(shell.left() - 1, shell.top() - 6, shell.width() + 2, 12));
    // The sticks crossing over it.
    const QColor wood(226, 178, 112);
    painter.setPen(QPen(kOutline, 1.4));
    painter.setBrush(wood);
    // The second stick is painted over the first, which makes them cross.
    painter.drawPath(Stick({4, 6}, {44, 18}, 4.2));
    painter.drawPath(Stick({52, 4}, {14, 19}, 4.2));
}

void PaintName(QPainter& painter) {
    const QPainterPath name = NamePath();
    const QRectF box = name.boundingRect();
    // A soft shadow under the letters.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(
            QPen(QColor(0, 0, 40, 28), i * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QColor(0, 0, 40, 28));
        // The same shifted letters are painted with pens 6, 4 and 2 wide. The faint layers add up
        // towards the middle, which softens the edge.
        painter.drawPath(name.translated(2, 2.5));
    }
    // Outline, then the body with its gloss.
    painter.setPen(QPen(kOutline, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the letter's edge. The body painted next covers the inner half, leaving
    // 1.6 units of outline outside.
    painter.drawPath(name);
    QLinearGradient body(0, box.top(), 0, box.bottom());
    body.setColorAt(0.0, QColor(124, 156, 255));
    body.setColorAt(0.5, QColor(70, 92, 236));
    // Two stops only 0.02 apart make a near-sudden change of colour at mid-height, like a
    // reflection.
    body.setColorAt(0.52, kAccent);
    body.setColorAt(1.0, QColor(30, 30, 140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawPath(name);
    QPainterPath upperHalf;
    upperHalf.addRect(QRectF(box.left() - 5, box.top() - 2, box.width() + 10, box.height() * 0.45));
    QLinearGradient gloss(0, box.top(), 0, box.top() + box.height() * 0.45);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 150));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 30));
    painter.setBrush(gloss);
    // Intersecting with the rectangle keeps the gloss inside the letters.
    painter.drawPath(name.intersected(upperHalf));
}

QImage PaintLogo(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately, so a size should keep close to the 242 to 48 shape. The
    // small logo's factors are about 0.566 and 0.563.
    painter.scale(size.width() / kDesign.width(), size.height() / kDesign.height());
    PaintSticksAndDrum(painter);
    PaintName(painter);
    return image;
}

}  // namespace

QImage TitleLogo() {
    return PaintLogo({242, 48});
}

QImage SmallLogo() {
    return PaintLogo({137, 27});
}

QImage ProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kSticksAndDrum.width(), size / kSticksAndDrum.height());
    // Called after the scale, so the shift is in design units: it moves the square's top, at y -7,
    // to the image's edge.
    painter.translate(-kSticksAndDrum.topLeft());
    PaintSticksAndDrum(painter);
    return image;
}

}  // namespace pictures
