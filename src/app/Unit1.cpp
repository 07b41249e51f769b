#include "app/Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "app/ApplyLanguage.h"
#include "app/Links.h"
#include "app/TApplication.h"
#include "app/TImage.h"
#include "app/uRotinas.h"
#include "dialogs/SetKey.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "engine/TrkDSMixerChannel.h"
#include "pads/PadWindow.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/GifAnimator.h"
#include "platform/gui/HintStyle.h"
#include "platform/gui/MenuStyle.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/gui/VirtualKeys.h"
#include "platform/system/ProgramFolders.h"

namespace {

constexpr QSize kClientSize(357, 291);
// The frame leaves a black pixel column on either side of it and a black row below it.
constexpr QRect kFrameGeometry(1, 0, 355, 290);
constexpr int kBottomPanelHeight = 15;
constexpr int kStripeHeight = 7;
constexpr QColor kBottomPanelColor(106, 106, 106);
constexpr QColor kStripeColor(45, 48, 196);
constexpr int kAnimationStopMs = 300;
constexpr int kRecordPollMs = 200;

}  // namespace

TFrmCenter::TFrmCenter(QWidget* parent) : QWidget(parent) {
    CreateComponents();
    // An error during creation is reported and ends the creation steps; the window still opens.
    try {
        FormCreate();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    StartMidi();
}

void TFrmCenter::CreateComponents() {
    setFixedSize(kClientSize);
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    DSMixer1.SetBitsPerSample(bs16Bit);
    DSMixer1.SetStereo(true);
    DSMixer1.SetFrequency(44100);
    DSMixer1.SetLevel(lPriority);
    DSMixer1.SetSpeakerConfig(DSSPEAKER_STEREO);
    CreateFrame();
    CreatePictures();
    CreatePanels();
    CreateRecordMark();
    CreateLatencyMark();
    CreateMainMenu();
    CreatePopupMenu();
    suiFrmCenter->SetControlBoxMenu(suiPopupMenu1);
    suiFrmCenter->SetContextMenu(suiPopupMenu1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(kAnimationStopMs);
    connect(Timer1, &QTimer::timeout, this, &TFrmCenter::Timer1Timer);
    Timer1->start();
    RecordTimer = new QTimer(this);
    RecordTimer->setInterval(kRecordPollMs);
    connect(RecordTimer, &QTimer::timeout, this, &TFrmCenter::RecordTimerTimer);
    RecordTimer->start();
    OpenDialog1.SetFilter(QStringLiteral("Arquivo Ini (*.ini)|*.ini|Todos (*.*)|*.*"));
    KeepKeysForTheWindow();
    PlaceOnDesktopCentre();
}

void TFrmCenter::CreateFrame() {
    suiFrmCenter = new platform::SkinnedFrame(this);
    suiFrmCenter->setObjectName(QStringLiteral("suiFrmCenter"));
    suiFrmCenter->setGeometry(kFrameGeometry);
    suiFrmCenter->SetCaption(QStringLiteral("Batukey"));
    connect(suiFrmCenter, &platform::SkinnedFrame::CloseRequested, this, &QWidget::close);
}

void TFrmCenter::CreatePictures() {
    namespace pictures = platform::pictures;
    Image1 = new TImage(suiFrmCenter);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(56, 74, 242, 48);
    Image1->setPixmap(pictures::Load(pictures::kTitleLogo));

    gif = new platform::GifAnimator(suiFrmCenter);
    gif->setObjectName(QStringLiteral("gif"));
    gif->setGeometry(71, 131, 113, 106);
    gif->SetFileName(pictures::Path(pictures::kDrummer));

    Img_DirectX = new TImage(suiFrmCenter);
    Img_DirectX->setObjectName(QStringLiteral("Img_DirectX"));
    Img_DirectX->setGeometry(190, 149, 85, 85);
    Img_DirectX->setPixmap(pictures::Load(pictures::kSoundEmblem));
    Img_DirectX->setCursor(Qt::PointingHandCursor);
    platform::SetHint(Img_DirectX,
                      QStringLiteral("Clique aqui para baixar o DirectX\r\ncaso necessário!"));
    connect(Img_DirectX, &TImage::Clicked, this, &TFrmCenter::Img_DirectXClick);
}

// Two bars along the bottom, inside the frame's border: a grey one and a blue stripe above it.
void TFrmCenter::CreatePanels() {
    const QRect inside = suiFrmCenter->rect().adjusted(1, 1, -1, -1);
    FlatPanel1 = new platform::FlatPanel(suiFrmCenter);
    FlatPanel1->setObjectName(QStringLiteral("FlatPanel1"));
    FlatPanel1->SetColor(kBottomPanelColor);
    FlatPanel1->setGeometry(inside.left(), inside.bottom() + 1 - kBottomPanelHeight, inside.width(),
                            kBottomPanelHeight);

    FlatPanel2 = new platform::FlatPanel(suiFrmCenter);
    FlatPanel2->setObjectName(QStringLiteral("FlatPanel2"));
    FlatPanel2->SetColor(kStripeColor);
    FlatPanel2->setGeometry(inside.left(), FlatPanel1->y() - kStripeHeight, inside.width(),
                            kStripeHeight);
}

// Key preview: no control takes the focus, so every key reaches the window's own handlers and
// Space or Enter never clicks a button. Alt is a drum key too: tapping it must not leave the
// menu bar holding the keyboard, so the window sees it before the menu bar's own filter does.
void TFrmCenter::KeepKeysForTheWindow() {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (!child->isWindow()) child->setFocusPolicy(Qt::NoFocus);
    }
    installEventFilter(this);
}

bool TFrmCenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Accepted, the key is delivered as a plain key press.
        if (key == Qt::Key_Alt || key == Qt::Key_Meta) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmCenter::PlaceOnDesktopCentre() {
    move(screen()->availableGeometry().center() - rect().center());
}

void TFrmCenter::FormCreate() {
    RepetirTecla1->setChecked(RepeatHeldKey);
    CreateDeviceItems();
    const platform::ProgramFolders folders = platform::FindProgramFolders();
    AppPath = folders.data;
    UserPath = folders.user;
    OpenDialog1.SetInitialDir(QString::fromStdString(AppPath + "lang"));
    // Before the channels open the device, so that its first sound is kept.
    DSMixer1.StartRecorder(static_cast<std::uint32_t>(RetroMinutes));
    LoadPadSettings();
    bindings_.Load();
}

// A Pads.ini that cannot be read is named and the pads keep their defaults; the key map still
// loads.
void TFrmCenter::LoadPadSettings() {
    try {
        pads_.Load(UserPath + PadsFileName, AppPath + DefaultPadsFileName);
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// One radio item per output device. The device chosen last time is chosen again when the
// system still lists it; otherwise the first one (the system's default) is checked. Without
// any device the submenu stays empty.
void TFrmCenter::CreateDeviceItems() {
    for (std::int32_t i = 0; i < DSMixer1.DeviceCount(); ++i) {
        QAction* item = menudevices->addAction(
            platform::PlainMenuText(QString::fromStdString(DSMixer1.DeviceNames(i))));
        item->setCheckable(true);
        item->setData(i);
        DeviceItems->addAction(item);
    }
    if (QAction* item = RememberedDeviceItem()) {
        DSMixer1.SetDeviceIndex(item->data().toInt());
        item->setChecked(true);
    }
}

// The item of the remembered device, else the first item; nullptr without devices. The
// default is first and has no description of its own to remember.
QAction* TFrmCenter::RememberedDeviceItem() const {
    const QList<QAction*> items = DeviceItems->actions();
    for (qsizetype i = 1; i < items.size() && !OutputDevice.empty(); ++i) {
        if (DSMixer1.DeviceNames(items[i]->data().toInt()) == OutputDevice) return items[i];
    }
    return items.isEmpty() ? nullptr : items.first();
}

bool TFrmCenter::PlayKey(std::uint16_t keyCode, const platform::HitCue& cue) {
    TrkDSMixerChannel* channel = bindings_.ChannelOfKey(keyCode);
    if (!channel) return false;
    gif->SetAnimate(true);
    Timer1->stop();
    padChannels_.Strike(keyCode, *channel);
    // Position stops and rewinds a playing channel, so the sound always starts from its
    // beginning; a stopped channel is rewound already.
    if (channel->State() == 1) channel->Position(0);
    channel->Play(cue);
    emit KeyStruck(keyCode);
    return true;
}

// Qt's event delivery does not unwind cleanly, so an error of a key press (an output device
// that cannot be opened) goes to the general error report from here instead of escaping.
void TFrmCenter::keyPressEvent(QKeyEvent* event) {
    // A held key is one strike unless the user wants the keyboard's repeats played.
    if (!RepeatHeldKey && keyRepeats_.IsRepeat(*event)) return;
    try {
        FormKeyDown(platform::VirtualKeyCode(event));
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TFrmCenter::keyReleaseEvent(QKeyEvent* event) {
    keyRepeats_.Released(*event);
    if (platform::IsRealRelease(event)) FormKeyUp();
}

// The shift state is ignored: Shift and A play what A plays. A key that Windows has no code
// for plays nothing.
void TFrmCenter::FormKeyDown(std::uint16_t keyCode) {
    if (keyCode != 0) PlayKey(keyCode);
}

// Any release lets the drummer stop 300 ms later; a count already running goes on.
void TFrmCenter::FormKeyUp() {
    if (!Timer1->isActive()) Timer1->start();
}

void TFrmCenter::Timer1Timer() {
    gif->SetAnimate(false);
}

// The choice, remembered by the device's description, reaches the settings file when the
// program closes.
void TFrmCenter::DeviceMenuClick(QAction* item) {
    const std::int32_t index = item->data().toInt();
    DSMixer1.SetDeviceIndex(index);
    DSMixer1.Close();
    item->setChecked(true);
    OutputDevice = index == 0 ? std::string() : DSMixer1.DeviceNames(index);
    if (prepareTimer_ != nullptr) PrepareChannelsAhead();
}

// The choice reaches the settings file when the program closes.
void TFrmCenter::RepetirTecla1Click(bool checked) {
    RepeatHeldKey = checked;
}

void TFrmCenter::Exit1Click() {
    close();
}

void TFrmCenter::SetNewKey1Click() {
    if (dialogs_) dialogs_->setKey.exec();
}

void TFrmCenter::ListarTeclas1Click() {
    if (dialogs_) dialogs_->keyList.exec();
}

// The choice reaches the settings file when the program closes.
void TFrmCenter::ArquivodeIdioma1Click() {
    const std::optional<QString> chosen = OpenDialog1.Execute(this);
    if (!chosen) return;
    LanguageFile = chosen->toStdString();
    if (dialogs_) ApplyLanguage(LanguageFile, *this, *dialogs_);
}

void TFrmCenter::Geral2Click() {
    OpenLink(this, QString(), HelpPagePath());
}

void TFrmCenter::Sobre1Click() {
    if (dialogs_) dialogs_->about.exec();
}

void TFrmCenter::Img_DirectXClick() {
    OpenLink(this, QString(), SoundSetupHelpAddress());
}

void TFrmCenter::resizeEvent(QResizeEvent*) {
    suiFrmCenter->setGeometry(kFrameGeometry);
}

void TFrmCenter::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
}

void TFrmCenter::FormClose() {
    // The pads window goes with this one and keeps its place.
    if (PadWindow1 != nullptr) PadWindow1->close();
    // A take ends with the window; its file is complete before the program goes.
    if (DSMixer1.Recorder() != nullptr) DSMixer1.Recorder()->Stop();
    bindings_.Release();
    // The key map is gone by now, so the program ends even when the settings cannot be saved.
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}
