/*
 * Paints a button as one of three pictures, chosen at paint time from the pressed state and a
 * hover flag that the enter and leave events keep.
 */
#include "platform/gui/TitleBarButton.h"

#include <QPainter>

namespace platform {

TitleBarButton::TitleBarButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);  // the title bar never takes the keyboard from the window
}

void TitleBarButton::SetPictures(const TitleBarButtonPictures& pictures) {
    pictures_ = pictures;
    resize(sizeHint());
    update();
}

QSize TitleBarButton::sizeHint() const {
    // The logical size is used, so a picture 40 pixels wide with a device pixel ratio of 2 gives a
    // button 20 wide.
    return pictures_.normal.deviceIndependentSize().toSize();
}

const QPixmap& TitleBarButton::CurrentPicture() const {
    // Pressed is tested first because the pointer is usually also hovering while the button is
    // held.
    if (isDown()) return pictures_.pressed;
    return hovered_ ? pictures_.hover : pictures_.normal;
}

void TitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, CurrentPicture());
}

void TitleBarButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TitleBarButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace platform
