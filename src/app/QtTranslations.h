#pragma once
// Qt's own dialogs and controls (the file chooser, a message box's buttons, an edit's context
// menu) speak the language of the applied language file, in the translations that Qt ships
// (Debian's qt6-translations-l10n). Main thread only.

#include <string>

// Puts Qt's translations for the language of `languageFile` in place of those in use:
// Portuguese for the built-in texts (an empty path) and for the Portuguese file, the shipped
// language of a shipped file, and the desktop's language for a file of the user's own. Where
// Qt has no translation for that language, Qt's texts stay English.
void UseQtTranslations(const std::string& languageFile);
