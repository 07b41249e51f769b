#pragma once
// The define-key dialog TFrmSetKey: binds one key to one sound file. The user gives the file's
// path (typed, or picked in the open-file dialog), may preview it, clicks the key panel and
// presses the key (a key that already plays a sound says which, "D: snare.wav", inside the
// key panel), and confirms with Criar: the binding is stored in the key map's bindings, which
// write Keys.txt and make the binding's channel or reopen the one it had, so the key plays at
// once. Created once, right after the main window, and shown modally from its "Definir Tecla"
// menu items, centred on the screen; every close empties its fields.
//
// Key preview: the dialog sees each key event before the control with the focus does, and
// passes it on.

#include <QDialog>
#include <cstdint>

#include "app/DialogInputs.h"
#include "platform/gui/OpenFileDialog.h"

class QLabel;
class QTimer;
class KeyBindings;
class TImage;
class TSetKeyEdit;
namespace platform {
class FlatButton;
class FlatPanel;
class PlainLabel;
class SkinnedFrame;
}  // namespace platform

class TFrmSetKey : public QDialog {
    Q_OBJECT
  public:
    // Stores what Criar confirms in `bindings`; takes its title bar from `mainFrame`, the main
    // window's skinned frame; shows the texts of `inputs` and browses from its folders,
    // keeping the folder of the file picked there.
    TFrmSetKey(KeyBindings& bindings, const platform::SkinnedFrame& mainFrame,
               const TDialogInputs& inputs = ProgramDialogInputs(), QWidget* parent = nullptr);
    // The dialog waits for the key to bind: the panel blinks and the path cannot be edited.
    void BeginKeyCapture();
    void EndKeyCapture();
    bool Capturing() const { return capturing_; }
    // Fills the key fields as if `keyCode` had just been captured, for a dialog opened on one
    // key (the pads window's Definir som…); the next close empties them as ever.
    void SetCapturedKey(std::uint16_t keyCode);

    // Components; the language file sets their texts, the frame's caption and the filter.
    platform::SkinnedFrame* suiFrmSetKey;
    platform::FlatPanel* FlatPanel1;
    platform::PlainLabel* LBL_Localiza1;
    platform::PlainLabel* LBL_Localiza2;
    TImage* ImgAbreArq;
    TSetKeyEdit* Edit_KeyFile;
    TImage* ImgTocaSom;
    platform::PlainLabel* LBL_TocaSom;
    platform::PlainLabel* LBL_DefineTecla;
    platform::FlatPanel* PanelTecla;
    QLabel* LBL_KeySound;  // the sound the captured key plays now; empty when it plays none
    platform::PlainLabel* LBL_Code;
    TSetKeyEdit* Edit_KeyCode;
    platform::PlainLabel* LBL_Key;
    TSetKeyEdit* Edit_KeyChar;
    platform::PlainLabel* LBL_Click;
    platform::FlatButton* BtnCriar;
    platform::FlatButton* BtnFechar;
    QTimer* Timer1;
    platform::OpenFileDialog OpenDialog1;

  public slots:
    // The key panel is enabled exactly while a path is given.
    void Edit_KeyFileChange();
    void PanelTeclaClick();
    // Blinks the panel and keeps the focus in the path's edit while capturing.
    void Timer1Timer();
    // Browses for the sound file; serves ImgAbreArq and LBL_Localiza2.
    void ImgAbreArqClick();
    // Previews the file the path names.
    void ImgTocaSomClick();
    void BtnCriarClick();
    void BtnFecharClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateComponents(const platform::SkinnedFrame& mainFrame);
    void CreateFrame(const platform::SkinnedFrame& mainFrame);
    void CreateGroup();
    void CreateFileControls();
    void CreateKeyControls();
    void CreateButtons();
    void SetTabOrder();
    void FitKeyLabels();
    platform::PlainLabel* AddLabel(QWidget* parent, const char* name, const QString& caption,
                                   QPoint place);
    TImage* AddPicture(const char* name, const char* picture, QPoint place);
    TSetKeyEdit* AddEdit(const char* name, const QRect& geometry);
    platform::FlatButton* AddButton(const char* name, const QString& caption, QPoint place);

    void FormCreate();
    bool IsPreviewedKey(const QObject* receiver) const;
    void FormKeyDown(std::uint16_t keyCode);
    void FormKeyPress(const QString& text);
    void FormKeyUp();
    void ShowKeySound(std::uint16_t keyCode);
    void SetKeyPanelColors(const QColor& panel, const QColor& text);
    void FormClose();
    void FocusKeyFile();
    void ClearFields();
    bool CheckBinding();
    void ShowError(const std::string& text) const;

    KeyBindings& bindings_;
    const TDialogInputs& inputs_;
    bool capturing_ = false;
    // Kept with the timer and never reset: the next capture blinks on from where this one
    // stopped.
    bool blinkPhase_ = false;
};
