#pragma once
// The application's hint style: every widget hint (tool tip) is shown in a HintWindow, as
// plain text, when the pointer rests on the widget, and hidden when the pointer leaves, a
// button or key is pressed, or after a few seconds.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/gui/HintWindow.h"

namespace platform {

// Gives `widget` the hint `text` (plain text; CR LF breaks the line) and makes sure the hint
// style is in force. An empty text removes the hint.
void SetHint(QWidget* widget, const QString& text);

class HintStyle : public QObject {
    Q_OBJECT
  public:
    // Puts the style in force for the whole application (once; later calls do nothing).
    static void Install();
    // The hint window on screen, if any (for tests and for widgets that update their hint).
    static HintWindow* Shown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HintStyle();
    static HintStyle& Instance();
    bool ShowHintOf(QWidget* widget, const QPoint& pointer);
    void HideHint();
    bool EndsHint(QObject* watched, const QEvent& event) const;

    QPointer<HintWindow> window_;
    QPointer<QWidget> hinted_;
    QTimer hideTimer_;
};

}  // namespace platform
