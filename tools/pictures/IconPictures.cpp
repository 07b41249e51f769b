/*
 * Paints two small icons on transparent canvases, each built from back to front. The folder gets
 * its depth from the sheet lying between the back and the front flap, and the speaker's badge
 * covers the lower ends of the sound arcs. Positions are fixed for the 32 pixel size.
 */
#include "IconPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "Glyphs.h"
#include "Palette.h"

namespace pictures {

namespace {

const QColor kFolder(246, 196, 70);

QImage Canvas() {
    // The fill is needed because a new QImage starts with undefined pixels.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen Outline(double width = 1.0) {
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with a musical note, sticking out of the folder.
void PaintSheet(QPainter& painter) {
    painter.setPen(Outline());
    painter.setBrush(Qt::white);
    // The sheet reaches down to 21.5, but the flap painted later starts at 15.5, so its lower part
    // disappears into the folder.
    painter.drawRect(QRectF(8.5, 5.5, 16, 16));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    painter.drawEllipse(QPointF(14, 15.5), 2.4, 1.9);
    painter.drawEllipse(QPointF(20, 14), 2.4, 1.9);
    painter.setPen(QPen(kAccent, 1.3));
    painter.drawLine(QPointF(16.2, 15.2), QPointF(16.2, 8.5));
    painter.drawLine(QPointF(22.2, 13.7), QPointF(22.2, 7));
    painter.setPen(QPen(kAccent, 2.0));
    painter.drawLine(QPointF(16.2, 9), QPointF(22.2, 7.5));
}

}  // namespace

QImage OpenFileIcon() {
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    // Coordinates ending in .5 centre a 1 pixel pen on a pixel row or column, which keeps straight
    // edges sharp under antialiasing.
    back.moveTo(2.5, 27.5);
    back.lineTo(2.5, 7.5);
    back.lineTo(10, 7.5);
    back.lineTo(12.5, 10.5);
    back.lineTo(27.5, 10.5);
    back.lineTo(27.5, 27.5);
    back.closeSubpath();
    painter.setPen(Outline());
    painter.setBrush(kFolder.darker(125));
    painter.drawPath(back);
    PaintSheet(painter);
    // The front flap, open and leaning towards the viewer.
    QPainterPath front;
    // The flap shares its bottom corners with the back, while its top edge is shifted right, to
    // 6.5 and 30.5. That slant makes the folder look open.
    front.moveTo(2.5, 27.5);
    front.lineTo(6.5, 15.5);
    front.lineTo(30.5, 15.5);
    front.lineTo(27.5, 27.5);
    front.closeSubpath();
    QLinearGradient flap(0, 15, 0, 28);
    flap.setColorAt(0.0, kFolder.lighter(125));
    flap.setColorAt(1.0, kFolder);
    painter.setPen(Outline());
    painter.setBrush(flap);
    painter.drawPath(front);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
    painter.drawLine(QPointF(7.5, 16.8), QPointF(29, 16.8));
    return image;
}

QImage PlaySoundIcon() {
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath speaker = SpeakerPath({2.5, 12.5}, 17);
    QLinearGradient metal(0, 4, 0, 22);
    metal.setColorAt(0.0, QColor(130, 150, 250));
    metal.setColorAt(1.0, kAccent);
    painter.setPen(Outline(1.2));
    painter.setBrush(metal);
    painter.drawPath(speaker);
    // The radii are 5, 9.2 and 13.4, so the widest arc reaches x 24.9 and its lower end runs under
    // the badge.
    PaintSoundArcs(painter, {11.5, 12.5}, 5, 4.2, 3, kAccent, 1.9);
    // The play badge.
    const QPointF badge(23, 23);
    PaintGlossyDisc(painter, badge, 7.8, QColor(40, 170, 70));
    QPainterPath play;
    // The triangle reaches further right than left because its weight sits near the flat side;
    // this puts its middle almost on the badge's centre.
    play.moveTo(badge + QPointF(-2.4, -4));
    play.lineTo(badge + QPointF(4.2, 0));
    play.lineTo(badge + QPointF(-2.4, 4));
    play.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    return image;
}

}  // namespace pictures
