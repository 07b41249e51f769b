/*
 * Supplies the real opener, built on first use and shared afterwards.
 */
#include "platform/gui/ShellOpener.h"

#include "platform/gui/DesktopShell.h"

namespace platform {

template <>
ShellOpener& Service<ShellOpener>::Real() {
    static DesktopShell desktop;
    return desktop;
}

}  // namespace platform
