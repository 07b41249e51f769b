/*
 * Draws the key plan scaled to the widget and turns mouse, drag and tooltip events into key codes.
 * Painting and hit testing both go through PlaceRect, so a click lands on the key that is seen
 * there. Sound names, volumes, choke groups and light levels are read from the shared bindings,
 * settings and lights at each paint, not stored here, so a change in them shows only after a
 * repaint. The board's own state is the caps, the key framed during a drag and whether a press is
 * open.
 */
#include "pads/PadBoard.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

#include "app/KeyBindings.h"
#include "app/KeyMap.h"
#include "app/PadSettings.h"
#include "pads/KeyboardPlan.h"
#include "pads/PadLights.h"
#include "platform/gui/ScreenText.h"

namespace pads {

namespace {

constexpr QColor kBackground(24, 24, 28);
constexpr QColor kUnboundKey(44, 44, 50);
constexpr QColor kUnboundText(112, 112, 120);
constexpr QColor kBoundText(250, 250, 250);
constexpr QColor kMissingFileKey(90, 40, 40);  // a line whose sound has no channel
constexpr QColor kDropFrame(255, 255, 255);
constexpr int kMarginPixels = 6;
constexpr double kKeyGap = 0.06;  // of a quarter, on every side

// A colour of the sound's own that stays the same from one start to the next (Qt's qHash is
// seeded per process).
QColor SoundColour(const QString& name) {
    // Lower-casing first gives "Kick" and "kick" one colour. The unsigned product simply wraps,
    // and only the hue depends on the name; saturation and lightness are fixed.
    std::uint32_t hash = 2166136261u;
    for (const QChar c : name.toLower()) hash = (hash ^ c.unicode()) * 16777619u;
    return QColor::fromHsl(static_cast<int>(hash % 360), 120, 78);
}

// An amount of 0 gives `from` and 1 gives `to`; each channel is cut to a whole number, so 44 mixed
// with 255 at 0.75 gives 202.
QColor Mixed(const QColor& from, const QColor& to, double amount) {
    const auto mix = [amount](int a, int b) { return static_cast<int>(a + (b - a) * amount); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

// A file name's words: "hihat-open" and "hihat_open" wrap as "hihat open" does, so a narrow
// key shows both words rather than the ends of one.
QString Words(QString name) {
    return name.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
}

// The one local file a drag carries; empty for anything else.
QString DraggedPath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

bool IsKitPath(const QString& path) {
    // A folder is recognised by asking the file system, the two kit files by name alone, whether
    // or not they exist.
    const QFileInfo info(path);
    return info.isDir() || info.fileName().compare(QLatin1String("drumkit.xml"),
                                                   Qt::CaseInsensitive) == 0 ||
           info.suffix().compare(QLatin1String("sfz"), Qt::CaseInsensitive) == 0;
}

// The three objects are kept by reference and must outlive the board.
PadBoard::PadBoard(const KeyBindings& bindings, const PadSettings& settings,
                   const PadLights& lights, QWidget* parent)
    : QWidget(parent), bindings_(bindings), settings_(settings), lights_(lights) {
    setAcceptDrops(true);
    // Clicking a pad leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the background for us, so paintEvent has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The caps must be in KeyboardPlan's order and no more than it has keys, since the index finds the
// place. Until this is called the board is bare and KeyAt finds nothing.
void PadBoard::SetCaps(KeyCaps caps) {
    caps_ = std::move(caps);
    update();
}

double PadBoard::QuarterPixels() const {
    // The tighter direction decides, so the whole keyboard fits: a board of 922 by 272 gives 910 /
    // 91 = 10 and 260 / 26 = 10. The floor of 1 keeps the scale positive when the widget is
    // smaller than its margins.
    const double across = (width() - 2.0 * kMarginPixels) / KeyboardWidth();
    const double down = (height() - 2.0 * kMarginPixels) / KeyboardHeight();
    return std::max(1.0, std::min(across, down));
}

// The keyboard stands in the middle of the board.
QPointF PadBoard::Origin() const {
    const double q = QuarterPixels();
    return {(width() - q * KeyboardWidth()) / 2.0, (height() - q * KeyboardHeight()) / 2.0};
}

// The gap is taken off all four sides: at 10 pixels a quarter, a square key is drawn 38.8 pixels
// wide instead of 40.
QRectF PadBoard::PlaceRect(std::size_t index) const {
    const KeyPlace& key = KeyboardPlan()[index];
    const double q = QuarterPixels();
    const QPointF origin = Origin();
    return QRectF(origin.x() + (key.x + kKeyGap) * q, origin.y() + (key.y + kKeyGap) * q,
                  (key.width - 2 * kKeyGap) * q, (key.height - 2 * kKeyGap) * q);
}

std::optional<std::uint16_t> PadBoard::KeyAt(QPoint point) const {
    for (std::size_t i = 0; i < caps_.size(); ++i) {
        if (PlaceRect(i).contains(point)) return caps_[i].code;
    }
    return std::nullopt;
}

QRect PadBoard::KeyRect(std::uint16_t keyCode) const {
    for (std::size_t i = 0; i < caps_.size(); ++i) {
        // Rounded outwards to whole pixels, so the result covers the drawn key.
        if (caps_[i].code == keyCode) return PlaceRect(i).toAlignedRect();
    }
    return {};
}

QString PadBoard::SoundName(std::uint16_t keyCode) const {
    const auto line = bindings_.LineOfKey(keyCode);
    if (!line) return {};
    const std::string path(KeyPathText(bindings_.Lines()[line->index]));
    // Only the last suffix is dropped: "kick.01.wav" gives "kick.01".
    return QFileInfo(QString::fromStdString(path)).completeBaseName();
}

void PadBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < caps_.size(); ++i) PaintKey(painter, i);
}

// The cap's label at the top left, the sound's name below it, fitted to what is left.
void PadBoard::PaintKey(QPainter& painter, std::size_t index) const {
    const KeyCap& cap = caps_[index];
    const QRectF box = PlaceRect(index);
    const QString sound = SoundName(cap.code);
    // A key can have a line but no channel; it then keeps its name and takes the missing-file
    // colour.
    const bool plays = bindings_.ChannelOfKey(cap.code) != nullptr;
    QColor fill = sound.isEmpty() ? kUnboundKey : plays ? SoundColour(sound) : kMissingFileKey;
    // The light is mixed in last, so unbound keys shine too. A level of 1 goes three quarters of
    // the way to white.
    fill = Mixed(fill, Qt::white, 0.75 * lights_.Level(cap.code));
    // An empty dropKey_ equals no code. Keys that share a code are framed together, as a drop
    // binds the code and not the place.
    painter.setPen(dropKey_ == cap.code ? QPen(kDropFrame, 2) : Qt::NoPen);
    painter.setBrush(fill);
    const double radius = box.height() / 8;
    painter.drawRoundedRect(box, radius, radius);

    // Every key's texts are as large as a square key's, tall keys' too.
    const double keyHeight = kQuarters * QuarterPixels();
    const double pad = std::max(2.0, keyHeight / 12);
    const QRectF inside = box.adjusted(pad, pad / 2, -pad, -pad / 2);
    QFont font = painter.font();
    // The floor keeps text drawn on a tiny board, where the division could reach zero, which is no
    // valid pixel size.
    font.setPixelSize(std::max(7, static_cast<int>(keyHeight / 4.5)));
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(sound.isEmpty() ? kUnboundText : kBoundText);
    const QString label = painter.fontMetrics().elidedText(cap.label, Qt::ElideRight,
                                                           static_cast<int>(inside.width()));
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop, label);
    if (sound.isEmpty()) return;

    // Called before the font turns bold, so the volume and group match the label's weight.
    PaintShaping(painter, cap.code, inside);
    font.setBold(true);
    painter.setFont(font);
    // Measured after the switch to bold, as the name is fitted and drawn in that font.
    const int labelHeight = painter.fontMetrics().height();
    const QRectF nameRoom = inside.adjusted(0, labelHeight, 0, 0);
    const QString name = platform::FitToRoom(Words(sound), painter.fontMetrics(),
                                             nameRoom.size().toSize());
    painter.drawText(nameRoom, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, name);
}

// At the top right: the volume when it is not full ("−6", "×" for off) and the choke group in
// a ring.
void PadBoard::PaintShaping(QPainter& painter, std::uint16_t keyCode,
                            const QRectF& inside) const {
    const PadSettings::Pad pad = settings_.PadOf(keyCode);
    QRectF room = inside;
    // Group 0 means none. The ring is drawn first and takes its width off the room, which puts the
    // volume to its left; without a group the volume moves to the corner.
    if (pad.chokeGroup != 0) {
        const double size = painter.fontMetrics().height();
        const QRectF ring(room.right() - size, room.top(), size, size);
        painter.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.drawText(ring, Qt::AlignCenter, QString::number(pad.chokeGroup));
        room.setRight(ring.left() - 2);
    }
    if (pad.volume == 0) return;
    // Stored in hundredths of a decibel and shown with up to three significant digits: -600 reads
    // "−6" and -1234 reads "−12.3".
    const QString volume = pad.volume == PadSettings::kVolumeOff
                               ? QStringLiteral("×")
                               : QStringLiteral("−%1").arg(-pad.volume / 100.0, 0, 'g', 3);
    painter.drawText(room, Qt::AlignRight | Qt::AlignTop, volume);
}

void PadBoard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (const auto key = KeyAt(event->position().toPoint())) {
        // Remembers that this press hit a key, so a click beside the keys brings no Released
        // later.
        pressed_ = true;
        emit Pressed(*key);
    }
}

void PadBoard::mouseReleaseEvent(QMouseEvent* event) {
    // The pointer's place is not checked: a press that began on a key is released even when the
    // mouse has since left it.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    emit Released();
}

void PadBoard::contextMenuEvent(QContextMenuEvent* event) {
    // The key is found in the board's own coordinates, while the menu needs a place on the screen.
    if (const auto key = KeyAt(event->pos())) emit MenuAsked(*key, event->globalPos());
}

// Shared by the drag and the drop, so the framed key is the one that gets the file.
std::optional<std::uint16_t> PadBoard::DropTarget(const QString& path, QPoint point) const {
    if (path.isEmpty() || IsKitPath(path)) return std::nullopt;
    return KeyAt(point);
}

void PadBoard::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted wherever the pointer enters, even between keys, because Qt sends no move events for
    // a drag refused here.
    if (!DraggedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// A sound is taken only over a key, which shows a frame; a kit anywhere.
void PadBoard::dragMoveEvent(QDragMoveEvent* event) {
    const QString path = DraggedPath(event->mimeData());
    const auto key = DropTarget(path, event->position().toPoint());
    // Moves come in quick succession; the board repaints only when the target changes.
    if (key != dropKey_) {
        dropKey_ = key;
        update();
    }
    if (key || (!path.isEmpty() && IsKitPath(path))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PadBoard::dragLeaveEvent(QDragLeaveEvent*) {
    dropKey_.reset();
    update();
}

void PadBoard::dropEvent(QDropEvent* event) {
    const QString path = DraggedPath(event->mimeData());
    // Worked out again from the drop's own position, not taken from the last move.
    const auto key = DropTarget(path, event->position().toPoint());
    // Qt sends no leave event after a drop, so the frame is removed here, before a signal can
    // start further work.
    dropKey_.reset();
    update();
    if (path.isEmpty()) return;
    if (IsKitPath(path)) {
        event->acceptProposedAction();
        emit KitDropped(path);
    } else if (key) {
        event->acceptProposedAction();
        emit FileDropped(*key, path);
    }
}

// A key's hint names its sound's whole path, which the cap may have cut.
bool PadBoard::event(QEvent* event) {
    // Only tooltips are handled here; other events must reach QWidget, which passes them to the
    // handlers above.
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const auto key = KeyAt(help->pos());
    const auto line = key ? bindings_.LineOfKey(*key) : std::nullopt;
    if (!line) {
        // Takes away the hint of a key the pointer has left; the event still counts as handled.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const QString path = QString::fromStdString(std::string(KeyPathText(bindings_.Lines()[line->index])));
    QToolTip::showText(help->globalPos(), platform::CutMiddle(path, 400), this);
    return true;
}

}  // namespace pads
