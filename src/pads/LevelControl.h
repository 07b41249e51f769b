#pragma once
// A small labelled slider with its value shown beside it, for the pads window's volumes and
// pans: the caption, the slider, and the value in the user's terms ("−6 dB", "E 30").

#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace pads {

class LevelControl : public QWidget {
    Q_OBJECT
  public:
    // `shown` words a slider position for the value label.
    LevelControl(int lowest, int highest, std::function<QString(int)> shown,
                 QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    // Sets the position without announcing it.
    void SetPosition(int position);
    int Position() const;
    QSlider* Slider() const { return slider_; }
    QString ValueText() const;

  signals:
    // The user moved the slider to `position`.
    void Moved(int position);

  private:
    void ShowValue();

    QLabel* caption_;
    QSlider* slider_;
    QLabel* value_;
    std::function<QString(int)> shown_;
};

// A volume slider's positions are whole decibels from −40 to 0, with off one step below −40.
inline constexpr int kVolumeOffPosition = -41;
// Attenuation in hundredths of a decibel, or off (-10000), for a volume slider's position.
int VolumeOfPosition(int position);
int PositionOfVolume(int volume);
// "0 dB", "−6 dB"; `offText` below −40 dB.
QString VolumeText(int position, const QString& offText);

// A pan slider's positions are hundredths of the way to either side, −100 to 100.
int PanOfPosition(int position);
int PositionOfPan(int pan);

}  // namespace pads
