#pragma once
// How brightly each key of the pads window shines: a key flashes full when its sound is struck,
// settles to a glow while the sound plays and fades out once it has ended. The sounds are
// looked at about 30 times a second, and only while some key is still lit.

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>

class QTimer;

namespace pads {

class PadLights : public QObject {
    Q_OBJECT
  public:
    // `isPlaying` says whether the sound of a key code still plays.
    explicit PadLights(std::function<bool(std::uint16_t)> isPlaying, QObject* parent = nullptr);

    // From 0 (dark) to 1 (just struck).
    double Level(std::uint16_t keyCode) const;
    bool AnyLit() const { return !levels_.empty(); }

  public slots:
    void Strike(std::uint16_t keyCode);

  signals:
    // After any level changed.
    void Changed();

  private:
    void Step();

    std::function<bool(std::uint16_t)> isPlaying_;
    std::map<std::uint16_t, double> levels_;  // lit keys only
    QTimer* timer_;
};

}  // namespace pads
