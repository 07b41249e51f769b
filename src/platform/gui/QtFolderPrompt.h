#pragma once
// Qt's own folder dialog (not the desktop's native one, like the open-file dialog). It lists
// the files of the folder too, so the recordings folder shows its takes where it is chosen;
// only a folder can be chosen.

#include "platform/gui/FolderPrompt.h"

namespace platform {

class QtFolderPrompt : public FolderPrompt {
  public:
    std::optional<QString> Ask(QWidget* parent, const QString& initialDir) override;
};

}  // namespace platform
