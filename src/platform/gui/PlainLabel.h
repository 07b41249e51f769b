#pragma once
// A label whose text is always shown as written (never read as rich text, so "<b>" shows
// as "<b>"), sized to its text like a classic auto-size label, and clickable.

#include <QLabel>

namespace platform {

class PlainLabel : public QLabel {
    Q_OBJECT
  public:
    PlainLabel(const QString& caption, QWidget* parent);

    // Replaces the text and fits the label to it: one line, or, once word wrap is on, as
    // many lines as the wrap width needs.
    void SetCaption(const QString& caption);
    // Turns word wrap on at this width.
    void SetWrapWidth(int width);

  signals:
    // A left click released over the label.
    void Clicked();
    // The caption was replaced and the label fitted to it, so controls beside it can make room.
    void CaptionChanged();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void FitToText();
};

}  // namespace platform
