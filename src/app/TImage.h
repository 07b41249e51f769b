#pragma once
// A picture on a window: shows a pixmap centred in its box and reports left clicks released
// over it.

#include <QLabel>

class TImage : public QLabel {
    Q_OBJECT
  public:
    explicit TImage(QWidget* parent);

  signals:
    void Clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
