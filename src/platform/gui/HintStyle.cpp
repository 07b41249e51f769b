#include "platform/gui/HintStyle.h"

#include <QApplication>
#include <QHelpEvent>
#include <QWidget>

namespace platform {

namespace {
constexpr int kShowMs = 6000;      // long enough to read two lines
constexpr int kBelowPointer = 20;  // the hint sits under the pointer, clear of its arrow
}  // namespace

void SetHint(QWidget* widget, const QString& text) {
    HintStyle::Install();
    widget->setToolTip(text);
}

HintStyle::HintStyle() {
    setParent(qApp);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShowMs);
    connect(&hideTimer_, &QTimer::timeout, this, &HintStyle::HideHint);
    qApp->installEventFilter(this);
}

HintStyle& HintStyle::Instance() {
    static HintStyle* style = new HintStyle;
    return *style;
}

void HintStyle::Install() {
    Instance();
}

HintWindow* HintStyle::Shown() {
    const HintWindow* window = Instance().window_;
    return window && window->isVisible() ? Instance().window_.data() : nullptr;
}

// Qt offers a tool-tip event to the widget under the pointer and then to its parents until
// one takes it; the first with a hint shows it.
bool HintStyle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        return ShowHintOf(static_cast<QWidget*>(watched),
                          static_cast<QHelpEvent*>(event)->globalPos());
    }
    if (window_ && EndsHint(watched, *event)) HideHint();
    return QObject::eventFilter(watched, event);
}

bool HintStyle::EndsHint(QObject* watched, const QEvent& event) const {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            return true;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::ToolTipChange:
            return watched == hinted_;
        default:
            return false;
    }
}

bool HintStyle::ShowHintOf(QWidget* widget, const QPoint& pointer) {
    if (widget->toolTip().isEmpty()) return false;
    if (window_ && window_->parentWidget() != widget->window()) HideHint();
    if (!window_) window_ = new HintWindow(widget);
    hinted_ = widget;
    window_->ShowText(widget->toolTip(), pointer + QPoint(0, kBelowPointer));
    hideTimer_.start();
    return true;
}

void HintStyle::HideHint() {
    hideTimer_.stop();
    hinted_ = nullptr;
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
    window_ = nullptr;
}

}  // namespace platform
