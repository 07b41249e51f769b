/*
 * Supplies the real file prompt: one dialog object, built on first use and shared afterwards.
 */
#include "platform/gui/OpenFilePrompt.h"

#include "platform/gui/QtOpenFilePrompt.h"

namespace platform {

template <>
OpenFilePrompt& Service<OpenFilePrompt>::Real() {
    static QtOpenFilePrompt qtDialog;
    return qtDialog;
}

}  // namespace platform
