/*
 * Builds a caption, slider and value label in a row, and converts between slider positions and the
 * volume and pan units the sound settings use. A move of the slider first rewrites the value label
 * through the wording function given at construction, then goes out as a signal. A position set by
 * the program updates the label but sends no signal, so loading a setting does not look like a
 * user's change.
 */
#include "pads/LevelControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <cmath>

namespace pads {

namespace {

constexpr int kVolumeOff = -10000;
constexpr int kDecibel = 100;  // hundredths of a decibel
constexpr int kPanStep = 100;  // DirectSound pan units per slider step
constexpr int kSliderWidth = 140;

}  // namespace

LevelControl::LevelControl(int lowest, int highest, std::function<QString(int)> shown,
                           QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(this)),
      slider_(new QSlider(Qt::Horizontal, this)),
      value_(new QLabel(this)),
      shown_(std::move(shown)) {
    // Plain text keeps a caption with markup characters from being read as rich text.
    caption_->setTextFormat(Qt::PlainText);
    value_->setTextFormat(Qt::PlainText);
    slider_->setRange(lowest, highest);
    slider_->setMinimumWidth(kSliderWidth);
    // The keys keep playing: no part of the control takes the keyboard.
    for (QWidget* part : {static_cast<QWidget*>(caption_), static_cast<QWidget*>(slider_),
                          static_cast<QWidget*>(value_)}) {
        part->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(caption_);
    layout->addWidget(slider_, 1);
    layout->addWidget(value_);
    // Room for a long value is reserved up front, so the slider does not change width as the text
    // does.
    value_->setMinimumWidth(value_->fontMetrics().horizontalAdvance(QStringLiteral("−40 dB  ")));
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        ShowValue();
        emit Moved(position);
    });
    // The range was set before the connection existed, so the first value has to be shown by hand.
    ShowValue();
}

void LevelControl::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

void LevelControl::SetPosition(int position) {
    // Blocking the slider also silences the handler that refreshes the label, hence the call to
    // ShowValue below.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(position);
    ShowValue();
}

int LevelControl::Position() const {
    return slider_->value();
}

QString LevelControl::ValueText() const {
    return value_->text();
}

void LevelControl::ShowValue() {
    value_->setText(shown_(slider_->value()));
}

int VolumeOfPosition(int position) {
    return position <= kVolumeOffPosition ? kVolumeOff : position * kDecibel;
}

// The nearest whole decibel; off, and anything below −40 dB, at the off position.
int PositionOfVolume(int volume) {
    // The limit is -4000: that volume gives -40, while -4001 gives the off position.
    if (volume < (kVolumeOffPosition + 1) * kDecibel) return kVolumeOffPosition;
    // Halves round away from zero, so -650 becomes -7.
    return static_cast<int>(std::lround(static_cast<double>(volume) / kDecibel));
}

QString VolumeText(int position, const QString& offText) {
    if (position <= kVolumeOffPosition) return offText;
    return position == 0 ? QStringLiteral("0 dB") : QStringLiteral("−%1 dB").arg(-position);
}

int PanOfPosition(int position) {
    return position * kPanStep;
}

int PositionOfPan(int pan) {
    // Integer division drops the remainder towards zero: 150 gives 1 and -150 gives -1.
    return pan / kPanStep;
}

}  // namespace pads
