#include "platform/gui/OpenFilePrompt.h"

#include "platform/gui/QtOpenFilePrompt.h"

namespace platform {

namespace {
OpenFilePrompt* installed = nullptr;
}  // namespace

OpenFilePrompt& ActiveOpenFilePrompt() {
    static QtOpenFilePrompt qtDialog;
    return installed ? *installed : qtDialog;
}

void SetActiveOpenFilePrompt(OpenFilePrompt* prompt) {
    installed = prompt;
}

}  // namespace platform
