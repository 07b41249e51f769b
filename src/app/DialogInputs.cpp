/*
 * Gathers the program's global texts and settings into one set of references, built on the first
 * call and shared by all later callers.
 */
#include "app/DialogInputs.h"

#include "app/uRotinas.h"

const TDialogInputs& ProgramDialogInputs() {
    // Designated initializers must keep the order in which the struct declares its members.
    static const TDialogInputs inputs{.STR_ERROR = STR_ERROR,
                                      .STR_FILE_NOTFOUND = STR_FILE_NOTFOUND,
                                      .STR_DEFINE_KEY = STR_DEFINE_KEY,
                                      .STR_CREATING_CHANNEL = STR_CREATING_CHANNEL,
                                      .SET_SETKEY = SET_SETKEY,
                                      .SET_PANEL_SETKEY1 = SET_PANEL_SETKEY1,
                                      .SET_PANEL_SETKEY2 = SET_PANEL_SETKEY2,
                                      .KitTexts = KitTexts,
                                      .AppPath = AppPath,
                                      .OpenWaveDir = OpenWaveDir};
    return inputs;
}
