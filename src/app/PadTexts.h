#pragma once
// The texts of the pads window (the keyboard on screen): its menu item, its title and hint,
// its key menu with the pad's volume, pan and choke group, and the master volume. Runtime
// texts, read with the others from the language file.

#include <string>

class TIniFile;

struct TPadTexts {
    std::string menuItem;  // Opções › Teclado…
    std::string title;
    std::string hint;  // how to play and bind the keys, along the window's foot
    std::string defineSound;
    std::string play;
    std::string remove;
    std::string volume;
    std::string pan;
    std::string chokeGroup;  // the submenu of the groups a key may stop the others of
    std::string chokeNone;
    std::string master;     // the mix's own volume, at the window's foot
    std::string volumeOff;  // a volume at the slider's left end
    std::string panLeft;    // before the amount a sound leans to the left ("E 30")
    std::string panRight;
    std::string panCentre;
};

extern TPadTexts PadTexts;

// Sets every pads text from the section Strings of `languageFile`, its default where the key is
// missing.
void ReadPadTexts(const TIniFile& languageFile);
