#pragma once
// The help page beside the program, opened through the desktop's shell.

class QWidget;

// AppPath + "doc/index.html".
void OpenHelpPage(QWidget* parent);

// The help page's section on setting up sound output, for the main window's sound emblem.
void OpenSoundSetupHelp(QWidget* parent);
