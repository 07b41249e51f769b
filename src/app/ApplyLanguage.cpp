#include "app/ApplyLanguage.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <cstddef>
#include <initializer_list>

#include "app/PadTexts.h"
#include "app/QtTranslations.h"
#include "app/TImage.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "dialogs/SetKey.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "engine/DeviceList.h"
#include "pads/PadWindow.h"
#include "platform/dsound/SoundSystem.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/HintStyle.h"
#include "platform/gui/MenuStyle.h"
#include "platform/gui/OpenFileDialog.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/text/IniFile.h"

namespace {

// The value of `key` in the section Strings, `defaultValue` when the file lacks it.
QString Text(const TIniFile& file, const char* key, const char* defaultValue) {
    return QString::fromStdString(file.ReadString(StringsSection, key, defaultValue));
}

QString Text(const std::string& runtimeText) {
    return QString::fromStdString(runtimeText);
}

// A text that becomes part of a file-dialog filter: the filter's separator inside it is the
// user's character, escaped, not a separator.
QString FilterText(const TIniFile& file, const char* key, const char* defaultValue) {
    return platform::FilterPart(Text(file, key, defaultValue));
}

QString FilterText(const std::string& runtimeText) {
    return platform::FilterPart(Text(runtimeText));
}

// Menu items and submenu titles alike; the two items of a pair (menu bar and popup menu)
// always show the same caption.
void SetMenuCaption(std::initializer_list<QAction*> items, const QString& caption) {
    for (QAction* item : items) item->setText(platform::PlainMenuText(caption));
}

// Buttons read a '&' as a mnemonic marker, as menus do; a language text shows it as written.
void SetButtonCaption(platform::FlatButton* button, const QString& caption) {
    button->setText(platform::PlainMenuText(caption));
}

// The system default's name is the program's own, so it follows the language; the other
// devices keep the names the system gives them.
void SetDefaultDeviceCaption(const TFrmCenter& window, const QString& caption) {
    for (QAction* item : window.DeviceItems->actions()) {
        const auto index = static_cast<std::size_t>(item->data().toInt());
        if (index < DeviceGuids.size() && DeviceGuids[index].empty()) {
            item->setText(platform::PlainMenuText(caption));
        }
    }
}

void ApplyToMainWindow(const TIniFile& file, TFrmCenter& window) {
    SetMenuCaption({window.Arquivo1->menuAction()}, Text(file, "STR_MENU_FILE", "Arquivo"));
    SetMenuCaption({window.Sair1, window.Sair2}, Text(file, "STR_MENU_EXIT", "Sair"));
    SetMenuCaption({window.Opes1->menuAction()}, Text(file, "STR_MENU_OPTIONS", "Opções"));
    SetMenuCaption({window.menudevices->menuAction()},
                   Text(file, "STR_MENU_DEVICES", "Dispositivos de Áudio"));
    SetDefaultDeviceCaption(
        window, Text(file, "STR_DEVICE_DEFAULT", platform::kDefaultDeviceDescription));
    SetMenuCaption({window.EntradaMidi1->menuAction()},
                   Text(file, "STR_MENU_MIDI", "Entrada MIDI"));
    window.MidiMenuTexts = {Text(file, "STR_MIDI_ALL", "Todas as entradas"),
                            Text(file, "STR_MIDI_NONE", "Nenhuma"),
                            Text(file, "STR_MIDI_UNAVAILABLE", "Nenhuma entrada MIDI disponível")};
    SetMenuCaption({window.RepetirTecla1},
                   Text(file, "STR_MENU_REPEATKEY", "Repetir ao segurar a tecla"));
    SetMenuCaption({window.DefinirTecla1, window.DefinirTecla2},
                   Text(file, "STR_MENU_SETKEY", "Definir Tecla"));
    SetMenuCaption({window.ListarTeclas1, window.ListarTeclas2},
                   Text(file, "STR_MENU_LISTKEY", "Listar Teclas"));
    SetMenuCaption({window.AbrirKit1}, Text(file, "KIT_MENU_OPEN", "Abrir kit…"));
    SetMenuCaption({window.Teclado1}, Text(PadTexts.menuItem));
    if (window.PadWindow1 != nullptr) window.PadWindow1->ApplyTexts();
    SetMenuCaption({window.ArquivodeIdioma1},
                   Text(file, "STR_MENU_LANGUAGE", "Arquivo de Idioma..."));
    SetMenuCaption({window.Gravacao1->menuAction()}, Text(file, "REC_MENU", "Gravação"));
    SetMenuCaption({window.SalvarUltimos1},
                   Text(file, "REC_SAVE_RECENT", "Salvar os últimos minutos…"));
    SetMenuCaption({window.PastaGravacoes1}, Text(file, "REC_FOLDER", "Pasta de gravações…"));
    window.ShowRecordState();
    SetMenuCaption({window.Ajuda1->menuAction(), window.Ajuda2->menuAction()},
                   Text(file, "STR_MENU_HELP", "Ajuda"));
    SetMenuCaption({window.Geral1, window.Geral2}, Text(file, "STR_MENU_GENERAL", "Geral"));
    SetMenuCaption({window.Sobre1, window.Sobre2}, Text(file, "STR_MENU_ABOUT", "Sobre"));
    platform::SetHint(
        window.Img_DirectX,
        Text(file, "STR_HINT_DIRECTX", "Clique aqui para baixar o DirectX caso necessário!"));
    platform::SetHint(window.LatencyMark, Text(file, "OUT_LATENCY_HINT", kLatencyHint));
    window.OpenDialog1.SetFilter(FilterText(file, "STR_OPEN_INIFILE", "Arquivo Ini") +
                                 " (*.ini)|*.ini|" + FilterText(STR_OPEN_ALLFILES) + " (*.*)|*.*");
}

// The all-files entry of the sound filter, pattern included. Blanks around a value are not
// kept, so the all-files text alone cannot bring the space before "(*.*)" that this filter
// lacks; a file that words the whole entry says it as it should be shown.
QString SetKeyAllFilesText(const TIniFile& file) {
    const QString entry = FilterText(file, "SET_OPEN_ALLFILES", "");
    return entry.isEmpty() ? FilterText(STR_OPEN_ALLFILES) + "(*.*)" : entry;
}

// Its title and its key panel show the runtime texts read for them just before.
void ApplyToSetKeyDialog(const TIniFile& file, TFrmSetKey& dialog) {
    dialog.suiFrmSetKey->SetCaption(Text(SET_SETKEY));
    dialog.LBL_Localiza1->SetCaption(
        Text(file, "SET_LABEL_FINDSOUND1", "Primeiro localize o som:"));
    dialog.LBL_Localiza2->SetCaption(Text(file, "SET_LABEL_FINDSOUND2", "Localizar"));
    const QString findHint =
        Text(file, "SET_HINT_FINDSOUND", "Clique aqui para indicar o caminho do arquivo");
    platform::SetHint(dialog.LBL_Localiza2, findHint);
    platform::SetHint(dialog.ImgAbreArq, findHint);
    dialog.LBL_TocaSom->SetCaption(
        Text(file, "SET_LABEL_PLAYSOUND", "Utilize o botão ao lado para ouvir o som selecionado."));
    platform::SetHint(dialog.ImgTocaSom, Text(file, "SET_HINT_PLAYSOUND",
                                              "Clique aqui para tocar o som selecionado acima"));
    dialog.LBL_DefineTecla->SetCaption(
        Text(file, "SET_LABEL_SETKEY",
             "Em seguida, defina a tecla que ao ser pressionada tocará o som selecionado acima:"));
    dialog.PanelTecla->SetCaption(Text(SET_PANEL_SETKEY1));
    dialog.LBL_Code->SetCaption(Text(file, "SET_LABEL_CODE", "Code:"));
    dialog.LBL_Key->SetCaption(Text(file, "SET_LABEL_KEY", "Tecla:"));
    dialog.LBL_Click->SetCaption(
        Text(file, "SET_LABEL_CLICK", "Clique em Pronto para unir o som a tecla selecionada."));
    SetButtonCaption(dialog.BtnCriar, Text(file, "SET_BUTTON_CREATE", "Criar"));
    SetButtonCaption(dialog.BtnFechar, Text(file, "SET_BUTTON_CLOSE", "Fechar"));
    dialog.OpenDialog1.SetFilter(FilterText(file, "SET_OPEN_WAVEFILE", "Wave Audio") +
                                 " (*.wav)|*.wav|" + SetKeyAllFilesText(file) + "|*.*");
}

void ApplyToKeyListDialog(const TIniFile& file, TFrmListaTeclas& dialog) {
    dialog.suiFrmListaTeclas->SetCaption(Text(file, "LST_LISTKEYS", "Teclas Usadas"));
    dialog.LBL_Desc->SetCaption(
        Text(file, "LST_LABEL_DESC",
             "Acima estão listados o código de cada tecla e seus respectivos sons."));
    SetMenuCaption({dialog.Deletarselecionado1},
                   Text(file, "LST_DELETE_SELECTED", "Deletar selecionados"));
    SetMenuCaption({dialog.Copiarnomedoarquivo1},
                   Text(file, "LST_COPY_FILENAME", "Copiar nome do arquivo"));
}

void ApplyToAboutDialog(const TIniFile& file, TFrmSobre& dialog) {
    dialog.suiFrmSobre->SetCaption(Text(file, "ABT_ABOUT", "Sobre"));
    dialog.LBL_Desenvolv->SetCaption(Text(file, "ABT_LABEL_DEVELOP", "Desenvolvimento:"));
    SetButtonCaption(dialog.BtnOK, Text(file, "ABT_BUTTON_OK", "OK"));
}

}  // namespace

void ApplyLanguage(const std::string& path, TFrmCenter& center, const TCenterDialogs& dialogs) {
    UseQtTranslations(path);
    const TIniFile file(path);
    // The runtime texts come first: both filters are built with the new all-files text.
    ReadRuntimeTexts(file);
    ApplyToMainWindow(file, center);
    ApplyToSetKeyDialog(file, dialogs.setKey);
    ApplyToKeyListDialog(file, dialogs.keyList);
    ApplyToAboutDialog(file, dialogs.about);
}

// Qt's own texts follow the built-in Portuguese as well.
void ApplyLanguageSetting(TFrmCenter& center, const TCenterDialogs& dialogs) {
    if (LanguageFile.empty()) {
        UseQtTranslations(LanguageFile);
    } else {
        ApplyLanguage(LanguageFile, center, dialogs);
    }
}
