#pragma once
// The pads window (Opções › Teclado…): the computer keyboard on screen, each key with the sound
// it plays, lit while that sound plays. It is a second view of the main window's kit: keys
// typed into it go to the main window's own key path, a clicked key is struck as a pressed
// one, a sound dropped on a key binds it, a kit dropped on it opens, and a right click offers
// what can be done with one key. Non-modal and resizable; it keeps its place in the settings file.

#include <QWidget>
#include <cstdint>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class KeyBindings;
class PadSettings;

namespace pads {

class LevelControl;
class PadBoard;
class PadLights;

class PadWindow : public QWidget {
    Q_OBJECT
  public:
    // Keys typed here are sent on to `keyTarget`, the window whose key path plays them; the
    // pads are shaped in `settings`.
    PadWindow(KeyBindings& bindings, PadSettings& settings, QWidget* keyTarget,
              QWidget* parent = nullptr);

    PadBoard* Board() const { return board_; }
    PadLights& Lights() const { return *lights_; }

    // The title, the hint and the key menu in the language read last (PadTexts).
    void ApplyTexts();

    // The menu of a right click on a key, and the key it was opened for.
    QMenu* KeyMenu;
    QAction* DefineSoundItem;
    QAction* PlayItem;
    QAction* RemoveItem;
    LevelControl* VolumeControl;
    LevelControl* PanControl;
    QMenu* ChokeMenu;
    QActionGroup* ChokeItems;  // none, then groups 1 to 8, the group as data
    std::uint16_t MenuKey() const { return menuKey_; }
    // The mix's own volume, at the window's foot.
    LevelControl* MasterControl;

  public slots:
    // Lights the key: connected to the main window's strikes, whatever struck them.
    void ShowStrike(std::uint16_t keyCode);

  signals:
    // A key pressed and released with the mouse (or Tocar), to be struck as the keyboard would.
    void PadPressed(std::uint16_t keyCode);
    void PadReleased();
    // Definir som… on `keyCode`, and a folder or kit file dropped to be opened as a kit.
    void DefineSoundAsked(std::uint16_t keyCode);
    void KitDropped(const QString& path);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateKeyMenu();
    void CreateShapingItems();
    void CreateFoot();
    void ShowPadSettings();
    // Runs one change of the pad settings; a file that cannot be written is told and the
    // controls show the settings as they stayed.
    template <class TChange>
    void ChangeSettings(TChange&& change);
    void ShowKeyMenu(std::uint16_t keyCode, QPoint globalPos);
    void BindDropped(std::uint16_t keyCode, const QString& path);
    void RemoveMenuKey();
    void RestorePlace();
    void KeepPlace();

    KeyBindings& bindings_;
    PadSettings& settings_;
    QWidget* keyTarget_;
    PadLights* lights_;
    PadBoard* board_;
    QLabel* hint_;
    std::uint16_t menuKey_ = 0;
    bool placeRestored_ = false;
};

}  // namespace pads
