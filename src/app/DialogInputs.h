#pragma once
// What the dialogs show and the settings they read or change, handed to each dialog when it is
// made instead of reached as the program's globals. Every member refers to the text or setting
// itself, never a copy: a language applied after the dialog was made shows in it, and the
// sound folder the define-key dialog changes is the one the settings file keeps.

#include <string>

#include "app/KitTexts.h"

struct TDialogInputs {
    // Runtime texts: the error boxes' caption and their messages, the define-key dialog's
    // captions while it stores a binding, its key panel's two captions, the kit dialog's texts.
    const std::string& STR_ERROR;
    const std::string& STR_FILE_NOTFOUND;
    const std::string& STR_DEFINE_KEY;
    const std::string& STR_CREATING_CHANNEL;
    const std::string& SET_SETKEY;
    const std::string& SET_PANEL_SETKEY1;
    const std::string& SET_PANEL_SETKEY2;
    const TKitTexts& KitTexts;
    // Settings: the folder of the program's data, where browsing starts when no sound was
    // picked yet, and the folder of the last picked sound file, which browsing changes.
    const std::string& AppPath;
    std::string& OpenWaveDir;
};

// The program's own texts and settings, those the language file and the settings file set.
const TDialogInputs& ProgramDialogInputs();
