#pragma once
// The small window that shows a hint: plain text on white in an 8-point sans font, a grey
// border, a blue arrow on the left, at most 450 pixels wide with the text wrapped to fit.

#include <QString>
#include <QWidget>

namespace platform {

class HintWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMaxWidth = 450;

    // A hint window floating over `owner`'s window, deleted with it.
    explicit HintWindow(QWidget* owner);

    // Shows the text as written, CR LF (or a lone CR or LF) breaking the line, with the
    // window's top-left at `topLeft` moved as needed to stay on the screen. A text too long for
    // the window or the screen is elided (platform/gui/ScreenText.h).
    void ShowText(const QString& text, const QPoint& topLeft);
    // The text shown, with its line breaks as "\n", as elided.
    QString Text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static int TextWidth();
    QRect TextBounds() const;
    QPoint KeptOnScreen(const QPoint& topLeft) const;
    void DrawArrow(QPainter& painter) const;

    QString text_;
};

}  // namespace platform
