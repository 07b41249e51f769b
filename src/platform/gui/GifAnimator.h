#pragma once
// An animated picture: a GIF shown centred, standing still on its first frame until
// animated, looping while animated, and back on its first frame when stopped.

#include <QLabel>

class QMovie;

namespace platform {

class GifAnimator : public QLabel {
    Q_OBJECT
  public:
    explicit GifAnimator(QWidget* parent);

    // Loads the animation (a file or a ":/" resource) and shows its first frame; raises
    // Exception when it cannot be read.
    void SetFileName(const QString& fileName);

    // Starting a running animation or stopping a still one changes nothing.
    void SetAnimate(bool animate);
    bool Animate() const;

    int CurrentFrame() const;
    int FrameCount() const;

  private:
    QMovie* movie_ = nullptr;
};

}  // namespace platform
