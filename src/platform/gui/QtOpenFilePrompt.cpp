#include "platform/gui/QtOpenFilePrompt.h"

#include <QFileDialog>

namespace platform {

std::optional<QString> QtOpenFilePrompt::Ask(QWidget* parent, const OpenFileRequest& request) {
    QFileDialog dialog(parent, QString(), request.initialDir);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.nameFilters.isEmpty()) dialog.setNameFilters(request.nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace platform
