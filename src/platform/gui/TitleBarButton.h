#pragma once
// One button of a skinned title bar: a picture for each of its normal, hover and pressed looks.

#include <QAbstractButton>
#include <QPixmap>

namespace platform {

struct TitleBarButtonPictures {
    QPixmap normal;
    QPixmap hover;
    QPixmap pressed;
};

class TitleBarButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit TitleBarButton(QWidget* parent);

    void SetPictures(const TitleBarButtonPictures& pictures);
    const TitleBarButtonPictures& Pictures() const { return pictures_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    const QPixmap& CurrentPicture() const;

    TitleBarButtonPictures pictures_;
    bool hovered_ = false;
};

}  // namespace platform
