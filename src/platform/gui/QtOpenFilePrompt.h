#pragma once
// Qt's own file dialog (not the desktop's native one, so it looks the same everywhere and
// tests can drive it), showing only existing files; a folder is chosen with Open when the
// request lets folders be chosen.

#include "platform/gui/OpenFilePrompt.h"

namespace platform {

class QtOpenFilePrompt : public OpenFilePrompt {
  public:
    std::optional<QString> Ask(QWidget* parent, const OpenFileRequest& request) override;
};

}  // namespace platform
