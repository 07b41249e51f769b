// The main window's Abrir kit item: the kit asked for, read and checked, shown in the kit
// dialog, and bound as the user chooses there.

#include <QString>
#include <optional>
#include <string>

#include "app/DialogInputs.h"
#include "app/KitChokeGroups.h"
#include "app/KitTexts.h"
#include "app/TApplication.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "dialogs/KitPreview.h"
#include "kits/KitError.h"
#include "kits/KitPlan.h"
#include "kits/KitReader.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/OpenFilePrompt.h"

namespace {

std::optional<std::string> AskKitPath(QWidget* parent) {
    platform::OpenFileRequest request;
    request.nameFilters = {QString::fromStdString(KitTexts.openFilter) +
                           QStringLiteral(" (drumkit.xml *.sfz *.SFZ)")};
    request.initialDir = QString::fromStdString(OpenWaveDir.empty() ? AppPath : OpenWaveDir);
    request.foldersToo = true;
    const auto chosen = platform::Service<platform::OpenFilePrompt>::Get().Ask(parent, request);
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

// Names the kit and says what is wrong with it, with the details the reader gave.
void ShowKitError(const std::string& path, const kits::KitError& error) {
    const std::string& problem = error.Problem() == kits::KitProblem::NothingPlays
                                     ? KitTexts.nothingPlays
                                     : KitTexts.notAKit;
    platform::Service<platform::MessageBox>::Get().ShowError(
        QString::fromStdString(STR_ERROR),
        QString::fromStdString(KitTexts.cannotOpen + ":\r" + path + "\r\r" + problem + " (" +
                               error.Message() + ")"));
}

}  // namespace

void TFrmCenter::AbrirKit1Click() {
    if (const std::optional<std::string> path = AskKitPath(this)) OpenKit(*path);
}

// Errors are reported here, since unwound through Qt's action delivery they would leak Qt's
// data; a kit that cannot be opened changes nothing.
void TFrmCenter::OpenKit(const std::string& path) {
    try {
        const kits::Kit kit = kits::ReadKit(path);
        TFrmKitPreview dialog(*suiFrmCenter, kit.name, kits::PlanKit(kit), ProgramDialogInputs(),
                              this);
        if (dialog.exec() != QDialog::Accepted || !dialog.Mode()) return;
        bindings_.ApplyKit(dialog.Bindings(), *dialog.Mode());
        ApplyKitChokeGroups(dialog.Bindings(), pads_);
    } catch (const kits::KitError& error) {
        ShowKitError(path, error);
    } catch (const std::exception& error) {
        ShowException(error);
    }
}
