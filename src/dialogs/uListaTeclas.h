#pragma once
// The key list dialog TFrmListaTeclas: every binding of the key map, one item per line, with
// the key's code, its character when that is a digit or a letter, and the sound's path; each
// item's hint names the key and the sound's file. From
// the list's popup menu the user deletes the selected bindings (lines, Keys.txt and channels)
// or copies the path of the item clicked last. Created once at start and shown modally, centred
// on the screen; the list is rebuilt from the key map's lines at each showing, and the window
// grows below its designed 386 x 227 when the description needs more lines.

#include <QDialog>

class QAction;
class QMenu;
class KeyBindings;
namespace platform {
class FlatListBox;
class PlainLabel;
class SkinnedFrame;
}  // namespace platform

class TFrmListaTeclas : public QDialog {
    Q_OBJECT
  public:
    // Lists and deletes the bindings of `bindings`; takes its title bar from `mainFrame`, the
    // main window's skinned frame.
    TFrmListaTeclas(KeyBindings& bindings, const platform::SkinnedFrame& mainFrame,
                    QWidget* parent = nullptr);

    // Components; the language file sets the frame's caption, LBL_Desc and the menu items.
    platform::SkinnedFrame* suiFrmListaTeclas;
    platform::FlatListBox* FlatListBox1;
    platform::PlainLabel* LBL_Desc;
    QMenu* suiPopupMenu1;
    QAction* Deletarselecionado1;
    QAction* Copiarnomedoarquivo1;

  public slots:
    // A left click on the list (or a key press on it): both menu items enabled exactly when
    // some item is selected, and the current item's text as the list's hint.
    void FlatListBox1Click();
    // Deletes every selected binding, from the last position up. A Keys.txt that cannot be
    // written stops the deletion there with the write error.
    void Deletarselecionado1Click();
    // Puts the current item's sound path on the clipboard; nothing without a current item.
    void Copiarnomedoarquivo1Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateComponents(const platform::SkinnedFrame& mainFrame);
    void CreateFrame(const platform::SkinnedFrame& mainFrame);
    void CreateList();
    void CreatePopupMenu();

    void FormShow();
    void FitHeightToDescription();
    void UpdateMenuStates();
    void SetMenuStates(bool enabled);
    bool AnyItemSelected() const;
    void DeleteBinding(int index);

    KeyBindings& bindings_;
};
