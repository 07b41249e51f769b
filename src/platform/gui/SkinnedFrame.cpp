/*
 * Covers a frameless window with a painted title bar, three picture buttons and an optional menu
 * bar. The frame follows its window's size through an event filter; the resize that results lays
 * out the buttons and cuts the window's rounded mask. Layout, painting and dragging all take the
 * title bar's height from the left picture, so pictures and buttons must exist before the first
 * resize. Dragging is left to the window system where it accepts the move, and is otherwise done
 * in the mouse handlers.
 */
#include "platform/gui/SkinnedFrame.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/gui/MenuStyle.h"
#include "platform/gui/Pictures.h"

namespace platform {

namespace {

constexpr int kCaptionLeft = 10;
constexpr int kButtonsRightMargin = 6;
constexpr int kButtonSpacing = 1;
constexpr int kCaptionPixelSize = 12;

// Right to left, as the buttons sit in the title bar.
constexpr std::array kButtonsFromRight = {
    SkinnedFrame::Button::Close, SkinnedFrame::Button::Minimize, SkinnedFrame::Button::ControlBox};

QString PictureKind(SkinnedFrame::Button button) {
    switch (button) {
        case SkinnedFrame::Button::ControlBox:
            return QStringLiteral("control");
        case SkinnedFrame::Button::Minimize:
            return QStringLiteral("minimize");
        case SkinnedFrame::Button::Close:
            return QStringLiteral("close");
    }
    return {};
}

TitleBarButtonPictures LoadButtonPictures(SkinnedFrame::Button button) {
    const QString kind = PictureKind(button);
    return {pictures::Load(pictures::ButtonPictureName(kind, QStringLiteral("normal"))),
            pictures::Load(pictures::ButtonPictureName(kind, QStringLiteral("hover"))),
            pictures::Load(pictures::ButtonPictureName(kind, QStringLiteral("pressed")))};
}

QFont CaptionFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setBold(true);
    font.setPixelSize(kCaptionPixelSize);
    return font;
}

// A rectangle with quarter-circle corners, row by row, so the four corners are mirror images.
QRegion RoundedRegion(const QRect& rect, int radius) {
    // The full-width middle comes first; the loop then adds one row at the top and its mirror at
    // the bottom.
    QRegion region(rect.adjusted(0, radius, 0, -radius));
    for (int row = 0; row < radius; ++row) {
        // Measured at the row's centre. With radius 11, row 0 has dy 10.5 and a half-chord of
        // about 3.28, rounded to 3, so the inset is 8; row 10 has dy 0.5 and inset 0.
        const double dy = radius - row - 0.5;
        const int inset =
            radius - static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
        const int width = rect.width() - 2 * inset;
        region += QRect(rect.left() + inset, rect.top() + row, width, 1);
        region += QRect(rect.left() + inset, rect.bottom() - row, width, 1);
    }
    return region;
}

}  // namespace

SkinnedFrame::SkinnedFrame(QWidget* window) : QWidget(window) {
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    // The filter reports the window's resizes, since a plain child widget does not follow its
    // parent's size.
    window->installEventFilter(this);
    LoadDefaultPictures();
    MakeButtons();
    // Comes last because the resize event it causes reads the title pictures and dereferences
    // every button.
    setGeometry(window->rect());
}

void SkinnedFrame::LoadDefaultPictures() {
    titleLeft_ = pictures::Load(pictures::kTitleLeft);
    titleMiddle_ = pictures::Load(pictures::kTitleMiddle);
    titleRight_ = pictures::Load(pictures::kTitleRight);
}

void SkinnedFrame::MakeButtons() {
    for (Button button : kButtonsFromRight) {
        auto* widget = new TitleBarButton(this);
        widget->SetPictures(LoadButtonPictures(button));
        // The slot comes from the enum value, not from the loop's order, so ButtonAt finds the
        // right widget.
        buttons_[static_cast<std::size_t>(button)] = widget;
    }
    connect(ButtonAt(Button::Close), &QAbstractButton::clicked, this,
            &SkinnedFrame::CloseRequested);
    connect(ButtonAt(Button::Minimize), &QAbstractButton::clicked, this,
            [this] { window()->showMinimized(); });
    connect(ButtonAt(Button::ControlBox), &QAbstractButton::clicked, this,
            &SkinnedFrame::PopUpControlBoxMenu);
}

void SkinnedFrame::SetCaption(const QString& caption) {
    caption_ = caption;
    window()->setWindowTitle(caption);
    update();
}

void SkinnedFrame::SetButtonVisible(Button button, bool visible) {
    ButtonAt(button)->setVisible(visible);
    // Closes the gap a hidden button leaves, or makes room again for one that is shown.
    LayOutTitleBar();
}

bool SkinnedFrame::IsButtonVisible(Button button) const {
    // isHidden tells the button's own setting; isVisible would also be false while the window
    // itself is not yet shown.
    return !ButtonAt(button)->isHidden();
}

TitleBarButton* SkinnedFrame::ButtonWidget(Button button) const {
    return ButtonAt(button);
}

QMenuBar* SkinnedFrame::CreateMenuBar() {
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        MenuStyle::Apply(menuBar_);
        menuBar_->setGeometry(1, TitleBarHeight(), width() - 2, MenuStyle::kMenuBarHeight);
        // A child added to a window already on screen stays hidden until it is shown explicitly.
        menuBar_->show();
    }
    return menuBar_;
}

void SkinnedFrame::CopyTitleBarFrom(const SkinnedFrame& other) {
    titleLeft_ = other.titleLeft_;
    titleMiddle_ = other.titleMiddle_;
    titleRight_ = other.titleRight_;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        buttons_[i]->SetPictures(other.buttons_[i]->Pictures());
        buttons_[i]->setVisible(!other.buttons_[i]->isHidden());
    }
    // Only the pointer is taken: both frames pop up the same menu, which must outlive its use by
    // either.
    controlBoxMenu_ = other.controlBoxMenu_;
    // The new pictures may change the title bar's height and the buttons' widths, so buttons and
    // menu bar are placed again.
    LayOutTitleBar();
    update();
}

void SkinnedFrame::LayOutTitleBar() {
    // Places the buttons from the right edge inwards. In a frame 300 wide with three buttons of
    // 20, Close lands at x 274, Minimize at 253 and ControlBox at 232.
    int right = width() - kButtonsRightMargin;
    for (Button button : kButtonsFromRight) {
        TitleBarButton* widget = ButtonAt(button);
        if (widget->isHidden()) continue;
        right -= widget->width();
        widget->move(right, (TitleBarHeight() - widget->height()) / 2);
        right -= kButtonSpacing;
    }
    if (menuBar_)
        menuBar_->setGeometry(1, TitleBarHeight(), width() - 2, MenuStyle::kMenuBarHeight);
}

// The caption ends one spacing left of the leftmost button not hidden: with that button at x 232
// the result is 231. With all buttons hidden, only the right margin and the spacing are taken off
// the width.
int SkinnedFrame::CaptionRight() const {
    int right = width() - kButtonsRightMargin;
    for (const TitleBarButton* widget : buttons_) {
        if (!widget->isHidden()) right = std::min(right, widget->x());
    }
    return right - kButtonSpacing;
}

void SkinnedFrame::UpdateWindowShape() {
    // The mask is in the window's coordinates, hence geometry() and not rect(). It also clips
    // everything else in the window, including controls that are not the frame's children.
    window()->setMask(RoundedRegion(geometry(), kCornerRadius));
}

void SkinnedFrame::PopUpControlBoxMenu() {
    if (!controlBoxMenu_) return;
    const TitleBarButton* button = ButtonAt(Button::ControlBox);
    controlBoxMenu_->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void SkinnedFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    DrawTitleBar(painter);
    DrawCaption(painter);
    // The border is drawn last so that the title pictures do not cover it. The half-pixel inset
    // puts the one-pixel pen on pixel centres, and the radius shrinks by the same half.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5,
                            kCornerRadius - 0.5);
}

void SkinnedFrame::DrawTitleBar(QPainter& painter) const {
    const int middleLeft = titleLeft_.width();
    const int middleRight = width() - titleRight_.width();
    // The middle picture is stretched over whatever width the two end pictures leave.
    painter.drawPixmap(QRect(middleLeft, 0, middleRight - middleLeft, TitleBarHeight()),
                       titleMiddle_);
    painter.drawPixmap(0, 0, titleLeft_);
    painter.drawPixmap(middleRight, 0, titleRight_);
}

void SkinnedFrame::DrawCaption(QPainter& painter) const {
    // The font must be set before the text is shortened, because fontMetrics() measures with the
    // painter's current font.
    painter.setFont(CaptionFont());
    const QRect area(kCaptionLeft, 0, CaptionRight() - kCaptionLeft, TitleBarHeight());
    const QString text = painter.fontMetrics().elidedText(caption_, Qt::ElideRight, area.width());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(QColor(0, 0, 40, 110));  // a soft shadow keeps white text legible on glass
    painter.drawText(area.translated(1, 1), flags, text);
    painter.setPen(Qt::white);
    painter.drawText(area, flags, text);
}

void SkinnedFrame::resizeEvent(QResizeEvent*) {
    LayOutTitleBar();
    UpdateWindowShape();
}

void SkinnedFrame::moveEvent(QMoveEvent*) {
    // The mask is built from the frame's position as well as its size, so a move alone makes it
    // stale.
    UpdateWindowShape();
}

void SkinnedFrame::mousePressEvent(QMouseEvent* event) {
    // Presses below the title bar, or with another button, get the default handling and start no
    // drag.
    if (event->button() != Qt::LeftButton || event->position().y() >= TitleBarHeight()) {
        return QWidget::mousePressEvent(event);
    }
    // The window manager moves the window where it can (Wayland allows nothing else); without
    // one the frame moves the window itself.
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove()) return;
    // Reached only when no system move began. The offset keeps the grabbed point under the
    // pointer: window at (100, 50) and pointer at (130, 60) give (30, 10), so a pointer at (200,
    // 90) later puts the window at (170, 80).
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - window()->pos();
}

void SkinnedFrame::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    window()->move(event->globalPosition().toPoint() - dragOffset_);
}

void SkinnedFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void SkinnedFrame::contextMenuEvent(QContextMenuEvent* event) {
    // Without a menu the base class handles the event, which lets it pass on to the parent.
    if (!contextMenu_) return QWidget::contextMenuEvent(event);
    contextMenu_->popup(event->globalPos());
}

bool SkinnedFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only the resize is acted on; the event is not consumed here, so the window still handles it
    // itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
