/*
 * Fills the global PadTexts from a language file by walking one table that ties each file key to a
 * member and its Portuguese default. The members are empty strings until ReadPadTexts runs, and
 * each later call overwrites them all.
 */
#include "app/PadTexts.h"

#include <array>

#include "app/uRotinas.h"
#include "platform/text/IniFile.h"

TPadTexts PadTexts;

namespace {

struct PadText {
    const char* key;
    // A pointer to member, so one loop can assign every text.
    std::string TPadTexts::*value;
    const char* defaultValue;
};

// A new text needs its member in TPadTexts, a row here and the array's size raised.
const std::array<PadText, 15> kPadTexts{{
    {"PAD_MENU_KEYBOARD", &TPadTexts::menuItem, "Teclado…"},
    {"PAD_TITLE", &TPadTexts::title, "Teclado"},
    {"PAD_HINT", &TPadTexts::hint,
     "Clique numa tecla para tocá-la, solte um som nela para trocá-lo, use o botão direito para "
     "mais."},
    {"PAD_DEFINE_SOUND", &TPadTexts::defineSound, "Definir som…"},
    {"PAD_PLAY", &TPadTexts::play, "Tocar"},
    {"PAD_REMOVE", &TPadTexts::remove, "Remover"},
    {"PAD_VOLUME", &TPadTexts::volume, "Volume"},
    {"PAD_PAN", &TPadTexts::pan, "Pan"},
    {"PAD_CHOKE_GROUP", &TPadTexts::chokeGroup, "Grupo de corte"},
    {"PAD_CHOKE_NONE", &TPadTexts::chokeNone, "Nenhum"},
    {"PAD_MASTER", &TPadTexts::master, "Volume geral"},
    {"PAD_VOLUME_OFF", &TPadTexts::volumeOff, "desligado"},
    {"PAD_PAN_LEFT", &TPadTexts::panLeft, "E"},
    {"PAD_PAN_RIGHT", &TPadTexts::panRight, "D"},
    {"PAD_PAN_CENTRE", &TPadTexts::panCentre, "centro"},
}};

}  // namespace

void ReadPadTexts(const TIniFile& languageFile) {
    for (const PadText& text : kPadTexts) {
        // The dot binds tighter than .*, so this picks the member that text.value points to.
        PadTexts.*text.value = languageFile.ReadString(StringsSection, text.key, text.defaultValue);
    }
}
