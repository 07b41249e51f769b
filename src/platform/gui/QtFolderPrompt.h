#pragma once
// Qt's own folder dialog (not the desktop's native one, like the open-file dialog), showing
// folders only.

#include "platform/gui/FolderPrompt.h"

namespace platform {

class QtFolderPrompt : public FolderPrompt {
  public:
    std::optional<QString> Ask(QWidget* parent, const QString& initialDir) override;
};

}  // namespace platform
