#pragma once
// Asking the user for a folder. Callers go through Service<FolderPrompt>, which widget tests
// replace so that no modal dialog waits for a user.

#include <QString>
#include <optional>

#include "platform/system/Service.h"

class QWidget;

namespace platform {

class FolderPrompt {
  public:
    virtual ~FolderPrompt() = default;
    // The chosen folder's full path, or nothing when the user cancels.
    virtual std::optional<QString> Ask(QWidget* parent, const QString& initialDir) = 0;
};

// Qt's folder dialog (QtFolderPrompt.h).
template <>
FolderPrompt& Service<FolderPrompt>::Real();

}  // namespace platform
