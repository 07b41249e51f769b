#pragma once
// The skinned frame of a window: a blue-glass title bar built from three pictures (left,
// stretched middle, right) with the caption in bold white and three picture buttons
// (control box, minimise, close), an optional white menu bar, a white body, a one-pixel
// black border and rounded corners. The window loses its system frame; the frame covers it
// whole and is dragged by its title bar. Controls are children of the frame (or of the
// window) placed at coordinates from the window's top-left, title bar included.

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <array>

#include "platform/gui/TitleBarButton.h"

class QMenu;
class QMenuBar;

namespace platform {

class SkinnedFrame : public QWidget {
    Q_OBJECT
  public:
    enum class Button { ControlBox, Minimize, Close };
    static constexpr int kCornerRadius = 11;

    explicit SkinnedFrame(QWidget* window);

    // Drawn in the title bar and used as the window's title.
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }

    // Every button is visible at first; a hidden one leaves no gap.
    void SetButtonVisible(Button button, bool visible);
    bool IsButtonVisible(Button button) const;
    TitleBarButton* ButtonWidget(Button button) const;

    // The menu that the control-box button pops up under itself (none: the click does nothing).
    void SetControlBoxMenu(QMenu* menu) { controlBoxMenu_ = menu; }
    QMenu* ControlBoxMenu() const { return controlBoxMenu_; }

    // The menu of a right click anywhere on the frame that no control claims.
    void SetContextMenu(QMenu* menu) { contextMenu_ = menu; }
    QMenu* ContextMenu() const { return contextMenu_; }

    // The white menu bar under the title bar, made on the first call, for the owner to fill.
    QMenuBar* CreateMenuBar();
    QMenuBar* MenuBar() const { return menuBar_; }

    // Takes the other frame's title bar: its pictures and every button's pictures,
    // visibility and placement, and its control-box menu. The caption stays.
    void CopyTitleBarFrom(const SkinnedFrame& other);

    int TitleBarHeight() const { return titleLeft_.height(); }

  signals:
    // The close button was clicked; the owner closes the window through its close handler.
    void CloseRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr std::size_t kButtonCount = 3;

    void LoadDefaultPictures();
    void MakeButtons();
    void LayOutTitleBar();
    void UpdateWindowShape();
    void PopUpControlBoxMenu();
    void DrawTitleBar(QPainter& painter) const;
    void DrawCaption(QPainter& painter) const;
    int CaptionRight() const;
    TitleBarButton* ButtonAt(Button button) const {
        return buttons_[static_cast<std::size_t>(button)];
    }

    QString caption_;
    QPixmap titleLeft_;
    QPixmap titleMiddle_;
    QPixmap titleRight_;
    std::array<TitleBarButton*, kButtonCount> buttons_{};
    QMenu* controlBoxMenu_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;  // from the window's top-left to the pointer
};

}  // namespace platform
