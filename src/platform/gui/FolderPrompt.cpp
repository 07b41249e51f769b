/*
 * Provides the single Qt folder dialog that callers share, built on first use.
 */
#include "platform/gui/FolderPrompt.h"

#include "platform/gui/QtFolderPrompt.h"

namespace platform {

template <>
FolderPrompt& Service<FolderPrompt>::Real() {
    static QtFolderPrompt qtDialog;
    return qtDialog;
}

}  // namespace platform
