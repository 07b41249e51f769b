#pragma once
// The keyboard drawn as drum pads: every key where it sits, its cap's label, the base name of
// the sound it plays and a colour of that sound's own; keys that play nothing are dim. A struck
// key shines as PadLights says; a shaped pad shows its volume and its choke group. The board plays nothing itself: it says which key was pressed,
// released, asked about or given a file, and the pads window acts.

#include <QWidget>
#include <cstdint>
#include <optional>

#include "pads/KeyCaps.h"

class KeyBindings;
class PadSettings;

namespace pads {

class PadLights;

class PadBoard : public QWidget {
    Q_OBJECT
  public:
    PadBoard(const KeyBindings& bindings, const PadSettings& settings, const PadLights& lights,
             QWidget* parent = nullptr);

    void SetCaps(KeyCaps caps);
    const KeyCaps& Caps() const { return caps_; }

    // The code of the key drawn at `point`; none between and beside the keys.
    std::optional<std::uint16_t> KeyAt(QPoint point) const;
    // Where the first key of `keyCode` is drawn; empty when no key has it.
    QRect KeyRect(std::uint16_t keyCode) const;
    // The base name of the file the key plays ("kick" for kit/kick.wav); empty when unbound.
    QString SoundName(std::uint16_t keyCode) const;

  signals:
    void Pressed(std::uint16_t keyCode);
    void Released();
    void MenuAsked(std::uint16_t keyCode, QPoint globalPos);
    // A sound file dropped on a key, and a folder or a kit file dropped anywhere.
    void FileDropped(std::uint16_t keyCode, const QString& path);
    void KitDropped(const QString& path);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRectF PlaceRect(std::size_t index) const;
    double QuarterPixels() const;
    QPointF Origin() const;
    void PaintKey(QPainter& painter, std::size_t index) const;
    void PaintShaping(QPainter& painter, std::uint16_t keyCode, const QRectF& inside) const;
    // The key a drop at `point` of `path` would bind; none for a kit or outside the keys.
    std::optional<std::uint16_t> DropTarget(const QString& path, QPoint point) const;

    const KeyBindings& bindings_;
    const PadSettings& settings_;
    const PadLights& lights_;
    KeyCaps caps_;
    std::optional<std::uint16_t> dropKey_;  // the key under a sound being dragged
    bool pressed_ = false;
};

// A dropped path that opens as a kit: a folder, a drumkit.xml or an .sfz file.
bool IsKitPath(const QString& path);

}  // namespace pads
