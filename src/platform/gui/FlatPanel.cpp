#include "platform/gui/FlatPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
const QColor kBevelShadow(128, 128, 128);
const QColor kBevelLight(255, 255, 255);
const QColor kDisabledText(128, 128, 128);
// The caption keeps this clear of the left and right edges, wrapping rather than touching them.
constexpr int kCaptionMargin = 6;
}  // namespace

FlatPanel::FlatPanel(QWidget* parent)
    : QWidget(parent), color_(palette().color(QPalette::Button)) {}

void FlatPanel::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void FlatPanel::SetTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void FlatPanel::SetFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}

void FlatPanel::SetEdge(Edge edge) {
    edge_ = edge;
    update();
}

void FlatPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void FlatPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    DrawEdge(painter);
    if (caption_.isEmpty()) return;
    painter.setPen(isEnabled() ? textColor_ : kDisabledText);
    painter.drawText(rect().adjusted(kCaptionMargin, 0, -kCaptionMargin, 0),
                     Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

void FlatPanel::DrawEdge(QPainter& painter) const {
    const QRect inner = rect().adjusted(0, 0, -1, -1);
    switch (edge_) {
        case Edge::None:
            return;
        case Edge::Frame:
            painter.setPen(frameColor_);
            painter.drawRect(inner);
            return;
        case Edge::LoweredInnerBevel:
            DrawBevel(painter, inner, kBevelLight, kBevelShadow);
            DrawBevel(painter, inner.adjusted(1, 1, -1, -1), kBevelShadow, kBevelLight);
            return;
    }
}

void FlatPanel::DrawBevel(QPainter& painter, const QRect& box, const QColor& topLeft,
                          const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

void FlatPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace platform
