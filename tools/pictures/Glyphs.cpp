/*
 * Draws the shapes the pictures share, sized from the caller's arguments. The two Paint functions
 * leave their own pen and brush set on the painter, so callers choose theirs again afterwards.
 */
#include "Glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "Palette.h"

namespace pictures {

QPainterPath SpeakerPath(QPointF origin, double height) {
    // The outline is laid out on a grid ten units high and six wide. A height of 30 makes a unit 3
    // pixels, so the speaker is 18 wide.
    const double unit = height / 10;
    QPainterPath speaker;
    speaker.moveTo(origin + QPointF(0, -2 * unit));
    speaker.lineTo(origin + QPointF(2.6 * unit, -2 * unit));
    speaker.lineTo(origin + QPointF(6 * unit, -5 * unit));
    speaker.lineTo(origin + QPointF(6 * unit, 5 * unit));
    speaker.lineTo(origin + QPointF(2.6 * unit, 2 * unit));
    speaker.lineTo(origin + QPointF(0, 2 * unit));
    speaker.closeSubpath();
    return speaker;
}

void PaintSoundArcs(QPainter& painter, QPointF centre, double radius, double step, int count,
                    const QColor& color, double width) {
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const double r = radius + i * step;
        QColor arcColor = color;
        // Each arc is fainter than the one before: 1, 0.82, 0.64 of the colour's opacity. More
        // than six arcs would push the factor below zero.
        arcColor.setAlphaF(color.alphaF() * (1.0 - 0.18 * i));
        painter.setPen(QPen(arcColor, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

void PaintGlossyDisc(QPainter& painter, QPointF centre, double radius, const QColor& color) {
    QRadialGradient body(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.5);
    body.setColorAt(0.0, color.lighter(160));
    body.setColorAt(0.55, color);
    body.setColorAt(1.0, color.darker(170));
    // The outline grows with the disc but never drops below 1 pixel: radius 34 gives about 1.9,
    // radius 12.5 gives 1.
    painter.setPen(QPen(kOutline, std::max(1.0, radius / 18)));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);
    QLinearGradient gloss(0, centre.y() - radius, 0, centre.y());
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawEllipse(QRectF(centre.x() - radius * 0.72, centre.y() - radius * 0.92,
                               radius * 1.44, radius * 0.9));
}

}  // namespace pictures
