/*
 * Plays a QMovie inside a centred label. A new movie is built and checked before it replaces the
 * current one, so a failed load leaves the old picture showing.
 */
#include "platform/gui/GifAnimator.h"

#include <QMovie>

#include "platform/system/SysUtils.h"

namespace platform {

GifAnimator::GifAnimator(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

void GifAnimator::SetFileName(const QString& fileName) {
    auto* movie = new QMovie(fileName, QByteArray(), this);
    movie->setCacheMode(QMovie::CacheAll);  // a small loop played over and over
    // Decoding the first frame now lets the check below catch unreadable data.
    movie->jumpToFrame(0);
    if (!movie->isValid() || movie->currentImage().isNull()) {
        delete movie;
        throw Exception("Cannot read the animation " + fileName.toStdString());
    }
    delete movie_;
    movie_ = movie;
    setMovie(movie_);
}

void GifAnimator::SetAnimate(bool animate) {
    if (!movie_ || animate == Animate()) return;
    if (animate) {
        movie_->start();
    } else {
        // stop() leaves the movie on the frame it had reached, so the jump is what brings back
        // frame 0.
        movie_->stop();
        movie_->jumpToFrame(0);
    }
}

bool GifAnimator::Animate() const {
    return movie_ && movie_->state() == QMovie::Running;
}

int GifAnimator::CurrentFrame() const {
    return movie_ ? movie_->currentFrameNumber() : -1;
}

int GifAnimator::FrameCount() const {
    return movie_ ? movie_->frameCount() : 0;
}

}  // namespace platform
