#pragma once
// The kit dialog TFrmKitPreview: before a kit is bound, it lists key → sound (name and file)
// for every sound of the kit, and the sounds that do not play with the reason. A click on a
// sound plays it; a click on its key waits for a key press, which becomes the sound's key (the
// sound that had that key takes the old one); Remover drops the selected rows. Substituir or
// Acrescentar closes it with the bindings left and the mode chosen; Cancelar or the close
// button with nothing. Made for one kit and shown modally, centred on the screen.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/KitImport.h"
#include "kits/KitPlan.h"

class QTableWidget;
struct TDialogInputs;
namespace platform {
class FlatButton;
class PlainLabel;
class SkinnedFrame;
}  // namespace platform

class TFrmKitPreview : public QDialog {
    Q_OBJECT
  public:
    // Columns of the table.
    enum Column { kKeyColumn, kSoundColumn, kFileColumn };

    // Takes its title bar from `mainFrame`, the main window's skinned frame, and its texts from
    // `inputs`.
    TFrmKitPreview(const platform::SkinnedFrame& mainFrame, const std::string& kitName,
                   std::vector<kits::KitRow> rows, const TDialogInputs& inputs,
                   QWidget* parent = nullptr);

    // The mode chosen; nothing when the dialog was cancelled.
    std::optional<KitImportMode> Mode() const { return mode_; }
    // The rows left that play and have a key, in the table's order.
    std::vector<KitBinding> Bindings() const;

    // Components; texts from the kit texts of the language file.
    platform::SkinnedFrame* suiFrmKit;
    QTableWidget* Table;
    platform::PlainLabel* LBL_Desc;
    platform::FlatButton* BtnRemover;
    platform::FlatButton* BtnSubstituir;
    platform::FlatButton* BtnAcrescentar;
    platform::FlatButton* BtnCancelar;

  public slots:
    // A sound's cell plays it; a key's cell starts the capture of a new key.
    void TableCellClicked(int row, int column);
    void BtnRemoverClick();
    void BtnSubstituirClick();
    void BtnAcrescentarClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void CreateComponents(const platform::SkinnedFrame& mainFrame, const std::string& kitName);
    void CreateTable();
    void CreateButtons();
    platform::FlatButton* AddButton(const char* name, const std::string& caption, int left);
    void FillTable();
    void ShowKey(int row);
    void BeginKeyCapture(int row);
    void EndKeyCapture(std::uint16_t key);
    void Choose(KitImportMode mode);
    void UpdateButtons();

    const TDialogInputs& inputs_;
    std::vector<kits::KitRow> rows_;  // one per table row
    std::optional<KitImportMode> mode_;
    int capturingRow_ = -1;
};
