/*
 * Runs a modal folder dialog and returns its first selection, or nothing when it is cancelled.
 */
#include "platform/gui/QtFolderPrompt.h"

#include <QFileDialog>

namespace platform {

std::optional<QString> QtFolderPrompt::Ask(QWidget* parent, const QString& initialDir) {
    QFileDialog dialog(parent, QString(), initialDir);
    // This replaces the whole option set, so ShowDirsOnly is off and files are listed too.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace platform
