#pragma once
// Shapes that several pictures draw: a speaker, the arcs of sound coming out of it, and a
// glossy disc.

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace pictures {

// A speaker facing right, `height` tall, its left edge's middle at `origin`.
QPainterPath SpeakerPath(QPointF origin, double height);

// `count` arcs of sound to the right of `centre`, the first at `radius`, each `step` further.
void PaintSoundArcs(QPainter& painter, QPointF centre, double radius, double step, int count,
                    const QColor& color, double width);

// A disc in `color`, lit from the top left, with a gloss over its upper half.
void PaintGlossyDisc(QPainter& painter, QPointF centre, double radius, const QColor& color);

}  // namespace pictures
