#pragma once
// Language files: every text that the user reads in the four windows comes from the section
// Strings of the chosen file, each missing key giving its Portuguese default. Part of the
// module uRotinas; main thread only.

#include <string>

class TFrmCenter;
struct TCenterDialogs;

// Reads the language file at `path` and puts its texts into the running program: first the
// runtime texts, then the captions, hints, menu texts and file-dialog filters of the main
// window `center` and its define-key, key list and About dialogs. Every text is shown as
// written; Qt's own dialogs follow the file's language (QtTranslations.h). Reports nothing: a
// file that is missing, unreadable or without the section gives every text its default.
void ApplyLanguage(const std::string& path, TFrmCenter& center, const TCenterDialogs& dialogs);

// The start-up step: applies the setting LanguageFile when a file was ever chosen; with the
// setting empty the windows keep their design texts and Qt's dialogs speak Portuguese.
void ApplyLanguageSetting(TFrmCenter& center, const TCenterDialogs& dialogs);
