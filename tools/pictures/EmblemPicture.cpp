/*
 * Builds the sound badge in layers on a transparent square: a full silver disc, a smaller glossy
 * disc that leaves only its rim showing as a ring, the speaker, and the green arrow on top. The
 * speaker, its arcs and both glossy discs come from the shared glyph helpers.
 */
#include "EmblemPicture.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include "Glyphs.h"
#include "Palette.h"

namespace pictures {

namespace {

constexpr QPointF kCentre(42.5, 42.5);

void PaintRing(QPainter& painter) {
    QConicalGradient silver(kCentre, 45);
    // The first and last stops have the same colour because they meet at the same angle; different
    // ones would show as a seam.
    silver.setColorAt(0.0, QColor(250, 250, 255));
    silver.setColorAt(0.25, QColor(150, 154, 170));
    silver.setColorAt(0.5, QColor(236, 238, 246));
    silver.setColorAt(0.75, QColor(128, 132, 150));
    silver.setColorAt(1.0, QColor(250, 250, 255));
    painter.setPen(QPen(kOutline, 1.4));
    painter.setBrush(silver);
    painter.drawEllipse(kCentre, 40.5, 40.5);
}

void PaintSpeaker(QPainter& painter) {
    const QPainterPath speaker = SpeakerPath(kCentre + QPointF(-22, 0), 30);
    painter.setPen(QPen(QColor(10, 12, 70, 120), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(10, 12, 70, 120));
    // The shadow is the same shape moved down and right, so it must be painted before the white
    // speaker.
    painter.drawPath(speaker.translated(1.2, 1.6));
    painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(speaker);
    PaintSoundArcs(painter, kCentre + QPointF(-6, 0), 9, 7, 3, Qt::white, 3.4);
}

// A small green disc with a white arrow pointing down, over the ring's lower right.
void PaintGetArrow(QPainter& painter) {
    const QPointF centre(68, 68);
    PaintGlossyDisc(painter, centre, 12.5, QColor(40, 170, 70));
    QPainterPath arrow;
    arrow.moveTo(centre + QPointF(-2.4, -7));
    arrow.lineTo(centre + QPointF(2.4, -7));
    arrow.lineTo(centre + QPointF(2.4, 0));
    arrow.lineTo(centre + QPointF(6.5, 0));
    arrow.lineTo(centre + QPointF(0, 7));
    arrow.lineTo(centre + QPointF(-6.5, 0));
    arrow.lineTo(centre + QPointF(-2.4, 0));
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(10, 70, 20), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
}

}  // namespace

QImage SoundEmblem() {
    QImage image(85, 85, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintRing(painter);
    // Radius 34 inside the ring's 40.5 leaves a silver band about 6.5 pixels wide.
    PaintGlossyDisc(painter, kCentre, 34, kAccent);
    PaintSpeaker(painter);
    PaintGetArrow(painter);
    return image;
}

}  // namespace pictures
