#pragma once
// The main window TFrmCenter, where the drum pads live: every key press is looked up in the
// key map and restarts the sound bound to that key, and the drummer moves while keys are
// struck. It owns the mixer and the key map's bindings, builds the output device menu, loads
// the key map and makes its channels at creation, and releases them at close. Closing it ends
// the program.

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/KeyBindings.h"
#include "app/MidiPads.h"
#include "app/PadChannels.h"
#include "app/PadSettings.h"
#include "app/RecordingMixer.h"
#include "platform/dsound/DSound.h"
#include "platform/gui/KeyRepeats.h"
#include "platform/gui/OpenFileDialog.h"

class QAction;
class QLabel;
class QActionGroup;
class QMenu;
class QMenuBar;
class QTimer;
class TImage;
class TFrmSetKey;
class TFrmListaTeclas;
class TFrmSobre;
namespace pads {
class PadWindow;
}  // namespace pads
namespace platform {
class FlatPanel;
class GifAnimator;
class SkinnedFrame;
}  // namespace platform

// The latency mark's hint, which a language file can replace (OUT_LATENCY_HINT).
inline constexpr char kLatencyHint[] =
    "Atraso da saída: quanto som o computador guarda à frente do alto-falante. Cresce quando o "
    "computador atrasa o som e volta a baixar sozinho.";

// The MIDI input menu's own items, which a language file can replace.
struct TMidiMenuTexts {
    QString all = QStringLiteral("Todas as entradas");
    QString none = QStringLiteral("Nenhuma");
    QString unavailable = QStringLiteral("Nenhuma entrada MIDI disponível");
};

// The dialogs that the main window's menus open and that a language file translates with it.
// They are made after the window, since they copy its title bar and share its bindings.
struct TCenterDialogs {
    TFrmSetKey& setKey;
    TFrmListaTeclas& keyList;
    TFrmSobre& about;
};

class TFrmCenter : public QWidget {
    Q_OBJECT
  public:
    explicit TFrmCenter(QWidget* parent = nullptr);

    // The key map, loaded at creation and released at close; its channels play on DSMixer1.
    KeyBindings& Bindings() { return bindings_; }
    // The pads' settings (Pads.ini), read at creation.
    PadSettings& Pads() { return pads_; }
    // The MIDI input and the notes of the keys, started at creation.
    MidiPads& Midi() { return midi_; }
    // Until given, the menu items that open a dialog or apply a language file do nothing.
    void SetDialogs(const TCenterDialogs& dialogs) { dialogs_.emplace(dialogs); }

    // Restarts the sound bound to `keyCode` (a Windows virtual-key code) and sets the drummer
    // moving; false, changing nothing, when no channel is bound to the key. Raises the
    // channel's error when the sound cannot be played (the output device cannot be opened).
    // `cue`: a strike's own gain and moment, as a pad's note brings them; a key has neither.
    bool PlayKey(std::uint16_t keyCode, const platform::HitCue& cue = {});

    // Components. The dialogs copy suiFrmCenter's title bar; the language file sets the texts
    // of the menus, OpenDialog1 and Img_DirectX's hint.
    RecordingMixer DSMixer1;
    platform::SkinnedFrame* suiFrmCenter;
    TImage* Image1;
    platform::GifAnimator* gif;
    TImage* Img_DirectX;
    platform::FlatPanel* FlatPanel1;
    platform::FlatPanel* FlatPanel2;
    QTimer* Timer1;
    platform::OpenFileDialog OpenDialog1;

    // The menu bar's menu.
    QMenuBar* suiMainMenu1;
    QMenu* Arquivo1;
    QAction* Sair2;
    QMenu* Opes1;
    QMenu* menudevices;
    // The MIDI sources the pads listen to, filled each time it opens: every source, each one
    // by description, none; or only that no MIDI input is available.
    QMenu* EntradaMidi1;
    TMidiMenuTexts MidiMenuTexts;
    QAction* RepetirTecla1;  // checked while a held key plays again at each keyboard repeat
    QAction* N1;
    QAction* DefinirTecla2;
    QAction* ListarTeclas1;
    QAction* AbrirKit1;
    QAction* Teclado1;  // opens the pads window
    QAction* N5;
    QAction* ArquivodeIdioma1;
    QMenu* Gravacao1;
    QAction* Gravar1;  // checked while a take records; its caption says what a click does
    QAction* N6;
    QAction* SalvarUltimos1;
    QAction* PastaGravacoes1;
    QMenu* Ajuda1;
    QAction* Geral2;
    QAction* N4;
    QAction* Sobre1;

    // The menu of the control-box button and of a right click.
    QMenu* suiPopupMenu1;
    QMenu* Ajuda2;
    QAction* Geral1;
    QAction* Sobre2;
    QAction* N2;
    QAction* DefinirTecla1;
    QAction* ListarTeclas2;
    QAction* N3;
    QAction* Sair1;

    // A red dot at the right end of the bottom bar while a take records, its running time
    // beside it.
    QLabel* RecordMark;
    QLabel* RecordTime;
    // Looks for a take the writer gave up and a saved retro span.
    QTimer* RecordTimer;
    // The output's latency now, at the left end of the bottom bar, and what polls it.
    QLabel* LatencyMark;
    QTimer* LatencyTimer;

    // One checkable item per output device, its index as data; one of them is checked.
    QActionGroup* DeviceItems;

    // The keyboard on screen, made the first time Teclado1 opens it; nullptr until then.
    pads::PadWindow* PadWindow1 = nullptr;

  signals:
    // After PlayKey started the sound of `keyCode`, whatever struck it (a key of this window,
    // a pad of another), so every view of the kit can show the strike.
    void KeyStruck(std::uint16_t keyCode);

  public slots:
    void Exit1Click();
    void SetNewKey1Click();
    void ListarTeclas1Click();
    // Asks for a kit (a folder, a drumkit.xml or an .sfz file), shows its sounds with their
    // keys in the kit dialog and binds them as the user chooses there (Unit1Kit.cpp).
    void AbrirKit1Click();
    // Reads the kit at `path` and goes on as AbrirKit1Click does once a kit is chosen.
    void OpenKit(const std::string& path);
    // Shows the pads window, making it the first time.
    void Teclado1Click();
    // A pad of the pads window pressed and released: struck as a key of this window is.
    void StrikePad(std::uint16_t keyCode);
    void ReleasePad();
    // Opens the define-key dialog with `keyCode` already captured.
    void DefineKeySound(std::uint16_t keyCode);
    void ArquivodeIdioma1Click();
    void Geral2Click();
    void Sobre1Click();
    void Img_DirectXClick();
    // Switches the output to the item's device: every sound stops and the next key press
    // opens the device.
    void DeviceMenuClick(QAction* item);
    void RepetirTecla1Click(bool checked);
    void FillMidiMenu();
    // Stops the drummer on its first frame; the timer goes on ticking.
    void Timer1Timer();
    // Starts a take in the recordings folder, or stops the one recording.
    void Gravar1Click();
    // Saves the last minutes that had sound into the recordings folder.
    void SalvarUltimos1Click();
    void PastaGravacoes1Click();
    void RecordTimerTimer();
    // The recording menu's captions and the red dot as the recorder stands.
    void ShowRecordState();
    // The latency mark as the output stands: "6 ms", hidden before the output opens.
    void ShowLatency();
    // From now on every channel is made ready ahead of its first press (Unit1Prepare.cpp):
    // at once, when a binding changes and when the output device changes. The program calls it
    // once its window shows.
    void PrepareChannelsAhead();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateComponents();
    void CreateFrame();
    void CreatePictures();
    void CreatePanels();
    void CreateMainMenu();
    void CreatePopupMenu();
    void CreateRecordMenu();
    void CreateRecordMark();
    void CreateLatencyMark();
    void StartMidi();
    void AddMidiItem(QActionGroup* group, const QString& caption,
                     const platform::MidiSourceChoice& choice);
    void KeepKeysForTheWindow();
    void PlaceOnDesktopCentre();

    void FormCreate();
    void LoadPadSettings();
    void CreateDeviceItems();
    QAction* RememberedDeviceItem() const;
    void FormKeyDown(std::uint16_t keyCode);
    void FormKeyUp();
    void FormClose();
    void StartTake();
    void StopTake();
    void ShowTakeTime();
    void ShowSaved(const std::vector<std::string>& paths);
    // Prepares the next channel in line; stops once none is left.
    void PrepareNextChannel();

    // After DSMixer1, so its channels go before the mixer.
    KeyBindings bindings_{DSMixer1};
    PadSettings pads_;
    PadChannels padChannels_{bindings_, pads_};
    // The pads played from MIDI, striking through PlayKey (Unit1Midi.cpp).
    MidiPads midi_{
        [this](std::uint16_t keyCode, const platform::HitCue& cue) { PlayKey(keyCode, cue); }};
    QTimer* prepareTimer_ = nullptr;  // steps through the channels while some are to prepare
    std::size_t nextToPrepare_ = 0;
    std::optional<TCenterDialogs> dialogs_;
    bool closed_ = false;
    QElapsedTimer takeClock_;
    platform::KeyRepeats keyRepeats_;
};
