#pragma once
// A flat push button: a thin border on a light face, a hand cursor, a tinted face while the
// pointer is over it and a darker one while pressed. Space or Enter clicks it when focused.

#include <QAbstractButton>

namespace platform {

class FlatButton : public QAbstractButton {
    Q_OBJECT
  public:
    FlatButton(const QString& caption, QWidget* parent);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QColor FaceColor() const;
    QColor BorderColor() const;

    bool hovered_ = false;
};

}  // namespace platform
