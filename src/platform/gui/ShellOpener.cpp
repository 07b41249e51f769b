#include "platform/gui/ShellOpener.h"

#include "platform/gui/DesktopShell.h"

namespace platform {

namespace {
ShellOpener* installed = nullptr;
}  // namespace

ShellOpener& ActiveShell() {
    static DesktopShell desktop;
    return installed ? *installed : desktop;
}

void SetActiveShell(ShellOpener* shell) {
    installed = shell;
}

}  // namespace platform
