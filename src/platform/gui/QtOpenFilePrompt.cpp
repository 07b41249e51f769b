#include "platform/gui/QtOpenFilePrompt.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

// Qt's dialog opens a folder chosen with Open, to show what is inside. When a folder may be
// the answer, Open takes it instead; a double click still goes into it.
class FileOrFolderDialog : public QFileDialog {
  public:
    FileOrFolderDialog(QWidget* parent, const QString& folder, bool foldersToo)
        : QFileDialog(parent, QString(), folder), foldersToo_(foldersToo) {}

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (foldersToo_ && chosen.size() == 1 && QFileInfo(chosen.front()).isDir()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

  private:
    bool foldersToo_;
};

}  // namespace

std::optional<QString> QtOpenFilePrompt::Ask(QWidget* parent, const OpenFileRequest& request) {
    FileOrFolderDialog dialog(parent, request.initialDir, request.foldersToo);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.nameFilters.isEmpty()) dialog.setNameFilters(request.nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace platform
