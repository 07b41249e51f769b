#pragma once
// The look the program's modal dialogs share: the classic 8-point dialog font their fixed
// layouts were drawn for, and the main window's title bar without what a modal dialog has no
// use for.

#include <QFont>

namespace platform {

class SkinnedFrame;

// A sans-serif font of 11 pixels, MS Sans Serif where the system has it.
QFont DialogFont();

// Gives `dialogFrame` the title bar of `mainFrame` with only its close button: a modal dialog is
// not minimised on its own, and the main window's control-box menu would lead into the main
// window's commands from inside the dialog.
void CopyDialogTitleBar(SkinnedFrame& dialogFrame, const SkinnedFrame& mainFrame);

}  // namespace platform
