/*
 * Fills a TKitTexts from the language file by walking one table that ties each ini key to a member
 * and its Portuguese default.
 */
#include "app/KitTexts.h"

#include <array>

#include "app/uRotinas.h"
#include "platform/text/IniFile.h"

namespace {

struct KitText {
    const char* key;
    // A pointer to member, so a single loop can assign the fields of the object it is filling.
    std::string TKitTexts::*value;
    const char* defaultValue;
};

// The size must match the rows: one too many does not compile, but one too few leaves a null entry
// that the loop would still read. A member without a row stays empty.
const std::array<KitText, 16> kKitTexts{{
    {"KIT_TITLE", &TKitTexts::title, "Abrir kit"},
    {"KIT_OPEN_FILTER", &TKitTexts::openFilter, "Kits (drumkit.xml, SFZ)"},
    {"KIT_LABEL_DESC", &TKitTexts::description,
     "Clique num som para ouvi-lo, na tecla para trocá-la (pressione a nova tecla)."},
    {"KIT_COLUMN_KEY", &TKitTexts::keyColumn, "Tecla"},
    {"KIT_COLUMN_SOUND", &TKitTexts::soundColumn, "Som"},
    {"KIT_COLUMN_FILE", &TKitTexts::fileColumn, "Arquivo"},
    {"KIT_NOT_PLAYABLE", &TKitTexts::notPlayable, "não toca"},
    {"KIT_NO_KEY", &TKitTexts::noKey, "sem tecla"},
    {"KIT_PRESS_KEY", &TKitTexts::pressKey, "Pressione"},
    {"KIT_BUTTON_REPLACE", &TKitTexts::replace, "Substituir"},
    {"KIT_BUTTON_APPEND", &TKitTexts::append, "Acrescentar"},
    {"KIT_BUTTON_DROP", &TKitTexts::drop, "Remover"},
    {"KIT_BUTTON_CANCEL", &TKitTexts::cancel, "Cancelar"},
    {"KIT_ERROR_OPEN", &TKitTexts::cannotOpen, "Não foi possível abrir o kit"},
    {"KIT_ERROR_NOT_A_KIT", &TKitTexts::notAKit,
     "Não é uma pasta de sons, um drumkit.xml nem um arquivo .sfz"},
    {"KIT_ERROR_NOTHING_PLAYS", &TKitTexts::nothingPlays, "Nenhum som do kit toca"},
}};

}  // namespace

TKitTexts ReadKitTexts(const TIniFile& languageFile) {
    TKitTexts texts;
    for (const KitText& text : kKitTexts) {
        texts.*text.value = languageFile.ReadString(StringsSection, text.key, text.defaultValue);
    }
    return texts;
}
