#pragma once
// The texts of the pads window (the keyboard on screen): its menu item, its title and hint,
// and its key menu. Runtime texts, read with the others from the language file.

#include <string>

class TIniFile;

struct TPadTexts {
    std::string menuItem;  // Opções › Teclado…
    std::string title;
    std::string hint;  // how to play and bind the keys, along the window's foot
    std::string defineSound;
    std::string play;
    std::string remove;
};

extern TPadTexts PadTexts;

// Sets every pads text from the section Strings of `languageFile`, its default where the key is
// missing.
void ReadPadTexts(const TIniFile& languageFile);
