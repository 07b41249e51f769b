#include "pads/PadWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <string>

#include "app/KeyBindings.h"
#include "app/PadSettings.h"
#include "app/PadTexts.h"
#include "app/TApplication.h"
#include "engine/TrkDSMixerChannel.h"
#include "pads/KeyCaps.h"
#include "pads/LevelControl.h"
#include "pads/PadBoard.h"
#include "pads/PadLights.h"
#include "pads/PadWindowPlace.h"
#include "platform/gui/MenuStyle.h"

namespace pads {

namespace {

constexpr QSize kDefaultSize(1000, 330);
constexpr QSize kMinimumSize(480, 170);
constexpr QColor kBackground(24, 24, 28);
constexpr QColor kHintColour(150, 150, 158);
constexpr int kDecibel = 100;  // hundredths of a decibel
constexpr int kQuietestMaster = -40;  // dB

// "E 30", "centro", "D 30": how far the sound leans to which side.
QString PanText(int position) {
    if (position == 0) return QString::fromStdString(PadTexts.panCentre);
    const std::string& side = position < 0 ? PadTexts.panLeft : PadTexts.panRight;
    return QString::fromStdString(side) + ' ' + QString::number(std::abs(position));
}

QWidgetAction* AddControl(QMenu* menu, const char* name, QWidget* control) {
    auto* item = new QWidgetAction(menu);
    item->setObjectName(QLatin1String(name));
    item->setDefaultWidget(control);
    menu->addAction(item);
    return item;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A kept place is used only where a screen shows most of its title, so a window left on a
// screen that is gone opens where it can be seen.
bool OnSomeScreen(const QRect& frame) {
    const QRect title(frame.topLeft(), QSize(frame.width(), 24));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(title)) return true;
    }
    return false;
}

}  // namespace

PadWindow::PadWindow(KeyBindings& bindings, PadSettings& settings, QWidget* keyTarget,
                     QWidget* parent)
    : QWidget(parent, Qt::Window), bindings_(bindings), settings_(settings), keyTarget_(keyTarget) {
    setObjectName(QStringLiteral("PadWindow"));
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
    setPalette(QPalette(kBackground));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    lights_ = new PadLights(
        [this](std::uint16_t code) {
            const TrkDSMixerChannel* channel = bindings_.ChannelOfKey(code);
            return channel != nullptr && channel->State() == 1;
        },
        this);
    board_ = new PadBoard(bindings_, settings_, *lights_, this);
    board_->setObjectName(QStringLiteral("PadBoard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 8, 4);
    layout->addWidget(board_, 1);
    CreateFoot();
    CreateKeyMenu();
    board_->SetCaps(KeyCapsOfLayout("us", ""));

    connect(lights_, &PadLights::Changed, board_, qOverload<>(&QWidget::update));
    connect(&bindings_, &KeyBindings::Changed, board_, qOverload<>(&QWidget::update));
    connect(board_, &PadBoard::Pressed, this, &PadWindow::PadPressed);
    connect(board_, &PadBoard::Released, this, &PadWindow::PadReleased);
    connect(board_, &PadBoard::MenuAsked, this, &PadWindow::ShowKeyMenu);
    connect(board_, &PadBoard::FileDropped, this, &PadWindow::BindDropped);
    connect(board_, &PadBoard::KitDropped, this, &PadWindow::KitDropped);
    connect(&settings_, &PadSettings::PadChanged, board_, qOverload<>(&QWidget::update));
    connect(&settings_, &PadSettings::MasterVolumeChanged, this,
            [this](std::int32_t volume) { MasterControl->SetPosition(volume / kDecibel); });
    ApplyTexts();
}

// The master volume at the left, the hint at the right.
void PadWindow::CreateFoot() {
    MasterControl = new LevelControl(kQuietestMaster, 0, [](int position) {
        return VolumeText(position, QString());
    }, this);
    MasterControl->setObjectName(QStringLiteral("MasterControl"));
    MasterControl->SetPosition(settings_.MasterVolume() / kDecibel);
    connect(MasterControl, &LevelControl::Moved, this, [this](int position) {
        ChangeSettings([&] { settings_.SetMasterVolume(position * kDecibel); });
    });
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("PadHint"));
    hint_->setTextFormat(Qt::PlainText);
    hint_->setFocusPolicy(Qt::NoFocus);
    // Wrapped, so a long translation never keeps the window from being made narrow.
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget* part : {static_cast<QWidget*>(MasterControl), static_cast<QWidget*>(hint_)}) {
        QPalette palette = part->palette();
        palette.setColor(QPalette::WindowText, kHintColour);
        part->setPalette(palette);
    }
    auto* foot = new QHBoxLayout;
    foot->addWidget(MasterControl);
    foot->addSpacing(16);
    foot->addWidget(hint_, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(foot);
}

void PadWindow::CreateKeyMenu() {
    KeyMenu = new QMenu(this);
    KeyMenu->setObjectName(QStringLiteral("KeyMenu"));
    DefineSoundItem = KeyMenu->addAction(QString());
    DefineSoundItem->setObjectName(QStringLiteral("DefineSoundItem"));
    PlayItem = KeyMenu->addAction(QString());
    PlayItem->setObjectName(QStringLiteral("PlayItem"));
    RemoveItem = KeyMenu->addAction(QString());
    RemoveItem->setObjectName(QStringLiteral("RemoveItem"));
    connect(DefineSoundItem, &QAction::triggered, this,
            [this] { emit DefineSoundAsked(menuKey_); });
    connect(PlayItem, &QAction::triggered, this, [this] {
        emit PadPressed(menuKey_);
        emit PadReleased();
    });
    connect(RemoveItem, &QAction::triggered, this, &PadWindow::RemoveMenuKey);
    KeyMenu->addSeparator();
    CreateShapingItems();
}

// Heard at once: each move of a slider or choice of a group goes to the pad's settings.
void PadWindow::CreateShapingItems() {
    VolumeControl = new LevelControl(kVolumeOffPosition, 0, [](int position) {
        return VolumeText(position, QString::fromStdString(PadTexts.volumeOff));
    }, KeyMenu);
    AddControl(KeyMenu, "VolumeItem", VolumeControl);
    connect(VolumeControl, &LevelControl::Moved, this, [this](int position) {
        ChangeSettings([&] { settings_.SetVolume(menuKey_, VolumeOfPosition(position)); });
    });
    PanControl = new LevelControl(-100, 100, PanText, KeyMenu);
    AddControl(KeyMenu, "PanItem", PanControl);
    connect(PanControl, &LevelControl::Moved, this, [this](int position) {
        ChangeSettings([&] { settings_.SetPan(menuKey_, PanOfPosition(position)); });
    });

    ChokeMenu = KeyMenu->addMenu(QString());
    ChokeMenu->setObjectName(QStringLiteral("ChokeMenu"));
    ChokeItems = new QActionGroup(ChokeMenu);
    for (int group = 0; group <= PadSettings::kChokeGroups; ++group) {
        QAction* item = ChokeMenu->addAction(QString::number(group));
        item->setCheckable(true);
        item->setData(group);
        ChokeItems->addAction(item);
    }
    connect(ChokeItems, &QActionGroup::triggered, this, [this](QAction* item) {
        ChangeSettings([&] { settings_.SetChokeGroup(menuKey_, item->data().toInt()); });
    });
}

template <class TChange>
void PadWindow::ChangeSettings(TChange&& change) {
    try {
        change();
    } catch (const std::exception& error) {
        ShowPadSettings();
        MasterControl->SetPosition(settings_.MasterVolume() / kDecibel);
        ShowException(error);
    }
}

// The menu's controls as the menu's key stands.
void PadWindow::ShowPadSettings() {
    const PadSettings::Pad pad = settings_.PadOf(menuKey_);
    VolumeControl->SetPosition(PositionOfVolume(pad.volume));
    PanControl->SetPosition(PositionOfPan(pad.pan));
    for (QAction* item : ChokeItems->actions()) {
        item->setChecked(item->data().toInt() == pad.chokeGroup);
    }
}

void PadWindow::ApplyTexts() {
    setWindowTitle(QStringLiteral("Batukey - ") + Text(PadTexts.title));
    hint_->setText(Text(PadTexts.hint));
    DefineSoundItem->setText(platform::PlainMenuText(Text(PadTexts.defineSound)));
    PlayItem->setText(platform::PlainMenuText(Text(PadTexts.play)));
    RemoveItem->setText(platform::PlainMenuText(Text(PadTexts.remove)));
    VolumeControl->SetCaption(Text(PadTexts.volume));
    PanControl->SetCaption(Text(PadTexts.pan));
    ChokeMenu->setTitle(platform::PlainMenuText(Text(PadTexts.chokeGroup)));
    ChokeItems->actions().first()->setText(platform::PlainMenuText(Text(PadTexts.chokeNone)));
    MasterControl->SetCaption(Text(PadTexts.master));
    ShowPadSettings();
}

void PadWindow::ShowStrike(std::uint16_t keyCode) {
    lights_->Strike(keyCode);
}

// The main window's own key path plays them: the same lookup, repeat rule and drummer.
void PadWindow::keyPressEvent(QKeyEvent* event) {
    QCoreApplication::sendEvent(keyTarget_, event);
}

void PadWindow::keyReleaseEvent(QKeyEvent* event) {
    QCoreApplication::sendEvent(keyTarget_, event);
}

// Popped up rather than run, so the keys go on playing while it is open.
void PadWindow::ShowKeyMenu(std::uint16_t keyCode, QPoint globalPos) {
    menuKey_ = keyCode;
    const bool bound = bindings_.LineOfKey(keyCode).has_value();
    PlayItem->setEnabled(bindings_.ChannelOfKey(keyCode) != nullptr);
    RemoveItem->setEnabled(bound);
    // A key's settings go with its line, so only a bound key is shaped.
    VolumeControl->setEnabled(bound);
    PanControl->setEnabled(bound);
    ChokeMenu->menuAction()->setEnabled(bound);
    ShowPadSettings();
    KeyMenu->popup(globalPos);
}

// As the define-key dialog binds: Keys.txt written, the channel made, its errors told. They
// are reported here, since unwound through Qt's event delivery they would leak Qt's data.
void PadWindow::BindDropped(std::uint16_t keyCode, const QString& path) {
    try {
        bindings_.Store(std::to_string(keyCode), path.toStdString());
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// As the key list's delete: the key's line goes and Keys.txt is written.
void PadWindow::RemoveMenuKey() {
    const auto line = bindings_.LineOfKey(menuKey_);
    if (!line) return;
    try {
        bindings_.Delete(line->index);
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// The caps follow the layout the desktop types with when the window shows.
void PadWindow::showEvent(QShowEvent* event) {
    board_->SetCaps(DesktopKeyCaps());
    if (!placeRestored_) RestorePlace();
    QWidget::showEvent(event);
}

void PadWindow::RestorePlace() {
    placeRestored_ = true;
    const std::optional<QRect> frame = LoadWindowPlace();
    if (frame && OnSomeScreen(*frame)) {
        resize(frame->size());
        move(frame->topLeft());
    } else if (const QWidget* target = keyTarget_; target != nullptr) {
        move(target->screen()->availableGeometry().center() - rect().center());
    }
}

void PadWindow::closeEvent(QCloseEvent* event) {
    KeepPlace();
    QWidget::closeEvent(event);
}

// A place that cannot be written is told, and the window closes all the same.
void PadWindow::KeepPlace() {
    try {
        SaveWindowPlace(QRect(pos(), size()));
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

}  // namespace pads
