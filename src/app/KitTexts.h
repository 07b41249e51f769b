#pragma once
// The texts of opening a kit: the kit dialog's, the kit file prompt's filter and the errors of
// a kit that cannot be opened. Runtime texts, read with the others from the language file.

#include <string>

class TIniFile;

struct TKitTexts {
    std::string title;        // the dialog's caption, before the kit's name
    std::string openFilter;   // the prompt's filter description
    std::string description;  // how to use the dialog
    std::string keyColumn;
    std::string soundColumn;
    std::string fileColumn;
    std::string notPlayable;  // a sound that does not play, in place of its key
    std::string noKey;        // a sound left without a key
    std::string pressKey;     // a key being captured
    std::string replace;      // Substituir
    std::string append;       // Acrescentar
    std::string drop;         // removes the selected rows
    std::string cancel;
    std::string cannotOpen;  // before the kit's path
    std::string notAKit;
    std::string nothingPlays;
};

// Every kit text from the section Strings of `languageFile`, its default where the key is
// missing. The program's own are KitTexts (app/uRotinas.h).
TKitTexts ReadKitTexts(const TIniFile& languageFile);
