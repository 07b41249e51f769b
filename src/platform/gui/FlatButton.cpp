#include "platform/gui/FlatButton.h"

#include <QKeyEvent>
#include <QPainter>

namespace platform {

namespace {
const QColor kFace(244, 244, 244);
const QColor kHoverFace(226, 228, 248);
const QColor kDownFace(196, 200, 238);
const QColor kBorder(106, 106, 106);
const QColor kActiveBorder(45, 48, 196);
const QColor kDisabledBorder(180, 180, 180);
const QColor kDisabledText(150, 150, 150);
}  // namespace

FlatButton::FlatButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize FlatButton::sizeHint() const {
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    return {caption.width() + 24, caption.height() + 10};
}

QColor FlatButton::FaceColor() const {
    if (!isEnabled()) return kFace;
    if (isDown()) return kDownFace;
    return hovered_ ? kHoverFace : kFace;
}

QColor FlatButton::BorderColor() const {
    if (!isEnabled()) return kDisabledBorder;
    return (hovered_ || isDown() || hasFocus()) ? kActiveBorder : kBorder;
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), FaceColor());
    painter.setPen(BorderColor());
    painter.drawRect(box);
    if (hasFocus()) {
        painter.setPen(QPen(kActiveBorder, 1, Qt::DotLine));
        painter.drawRect(box.adjusted(2, 2, -2, -2));
    }
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : kDisabledText);
    const QPoint pressedShift = isDown() ? QPoint(1, 1) : QPoint();
    painter.drawText(rect().translated(pressedShift), Qt::AlignCenter | Qt::TextShowMnemonic,
                     text());
}

void FlatButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        return animateClick();
    }
    QAbstractButton::keyPressEvent(event);
}

void FlatButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace platform
