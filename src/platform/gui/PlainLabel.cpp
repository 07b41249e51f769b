/*
 * Keeps a label as large as its text: a new caption or wrap width ends in FitToText, and
 * CaptionChanged follows the resize.
 */
#include "platform/gui/PlainLabel.h"

#include <QMouseEvent>

namespace platform {

PlainLabel::PlainLabel(const QString& caption, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    SetCaption(caption);
}

void PlainLabel::SetCaption(const QString& caption) {
    setText(caption);
    FitToText();
    emit CaptionChanged();
}

void PlainLabel::SetWrapWidth(int width) {
    setWordWrap(true);
    resize(width, height());
    FitToText();
}

void PlainLabel::FitToText() {
    if (wordWrap()) {
        resize(width(), heightForWidth(width()));
    } else {
        resize(sizeHint());
    }
}

void PlainLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // so the position is checked.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace platform
