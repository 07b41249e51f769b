// Language files applied to the four windows: every text they set, the pairs of menu items
// that share a key, both file-dialog filters, defaults for whatever a file lacks, texts shown
// as written, the shipped files, the menu command and the application at start.

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "app/ApplyLanguage.h"
#include "app/KitTexts.h"
#include "app/PadTexts.h"
#include "app/TImage.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "dialogs/SetKey.h"
#include "dialogs/SetKeyEdit.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "mainwindow_fixture.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/HintStyle.h"
#include "platform/gui/OpenFileDialog.h"
#include "platform/gui/OpenFilePrompt.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/system/ExeName.h"
#include "platform/text/Cp1252.h"
#include "platform/text/IniFile.h"
#include "support/message_box_recorder.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

// The program's four windows while a Program lives; the table of targets reads them.
TFrmCenter* FrmCenter = nullptr;
// Program sets these four as it makes the windows and clears them before the windows go. A row of
// the targets that reads a window may therefore be evaluated just while a Program exists; at other
// times it would follow a null pointer.
TFrmSetKey* FrmSetKey = nullptr;
TFrmListaTeclas* FrmListaTeclas = nullptr;
TFrmSobre* FrmSobre = nullptr;

// Every key of a language file with its Portuguese default.
const std::map<std::string, QString> kDefaults = {
    {"STR_OPEN_ALLFILES", "Todos"},
    {"SET_SETKEY", "Definir Teclas"},
    {"STR_CREATING_CHANNEL", "Criando canal..."},
    {"STR_DEFINE_KEY", "Defina uma tecla!"},
    {"STR_ERROR", "Erro"},
    {"STR_FILE_NOTFOUND", "Arquivo não encontrado"},
    {"SET_PANEL_SETKEY1", "Clique para Definir a Tecla"},
    {"SET_PANEL_SETKEY2", "Pressione uma Tecla"},
    {"STR_MENU_FILE", "Arquivo"},
    {"STR_MENU_EXIT", "Sair"},
    {"STR_MENU_OPTIONS", "Opções"},
    {"STR_MENU_DEVICES", "Dispositivos de Áudio"},
    {"STR_MENU_SETKEY", "Definir Tecla"},
    {"STR_MENU_LISTKEY", "Listar Teclas"},
    {"STR_MENU_LANGUAGE", "Arquivo de Idioma..."},
    {"STR_MENU_HELP", "Ajuda"},
    {"STR_MENU_GENERAL", "Geral"},
    {"STR_MENU_ABOUT", "Sobre"},
    {"STR_HINT_DIRECTX", "Clique aqui para baixar o DirectX caso necessário!"},
    {"STR_OPEN_INIFILE", "Arquivo Ini"},
    {"SET_LABEL_FINDSOUND1", "Primeiro localize o som:"},
    {"SET_LABEL_FINDSOUND2", "Localizar"},
    {"SET_HINT_FINDSOUND", "Clique aqui para indicar o caminho do arquivo"},
    {"SET_LABEL_PLAYSOUND", "Utilize o botão ao lado para ouvir o som selecionado."},
    {"SET_HINT_PLAYSOUND", "Clique aqui para tocar o som selecionado acima"},
    {"SET_LABEL_SETKEY",
     "Em seguida, defina a tecla que ao ser pressionada tocará o som selecionado acima:"},
    {"SET_LABEL_CODE", "Code:"},
    {"SET_LABEL_KEY", "Tecla:"},
    {"SET_LABEL_CLICK", "Clique em Pronto para unir o som a tecla selecionada."},
    {"SET_BUTTON_CREATE", "Criar"},
    {"SET_BUTTON_CLOSE", "Fechar"},
    {"SET_OPEN_WAVEFILE", "Wave Audio"},
    {"LST_LISTKEYS", "Teclas Usadas"},
    {"LST_LABEL_DESC", "Acima estão listados o código de cada tecla e seus respectivos sons."},
    {"LST_DELETE_SELECTED", "Deletar selecionados"},
    {"LST_COPY_FILENAME", "Copiar nome do arquivo"},
    {"ABT_ABOUT", "Sobre"},
    {"ABT_LABEL_DEVELOP", "Desenvolvimento:"},
    {"ABT_BUTTON_OK", "OK"},
    {"KIT_MENU_OPEN", "Abrir kit…"},
    {"KIT_TITLE", "Abrir kit"},
    {"KIT_OPEN_FILTER", "Kits (drumkit.xml, SFZ)"},
    {"KIT_LABEL_DESC",
     "Clique num som para ouvi-lo, na tecla para trocá-la (pressione a nova tecla)."},
    {"KIT_COLUMN_KEY", "Tecla"},
    {"KIT_COLUMN_SOUND", "Som"},
    {"KIT_COLUMN_FILE", "Arquivo"},
    {"KIT_NOT_PLAYABLE", "não toca"},
    {"KIT_NO_KEY", "sem tecla"},
    {"KIT_PRESS_KEY", "Pressione"},
    {"KIT_BUTTON_REPLACE", "Substituir"},
    {"KIT_BUTTON_APPEND", "Acrescentar"},
    {"KIT_BUTTON_DROP", "Remover"},
    {"KIT_BUTTON_CANCEL", "Cancelar"},
    {"KIT_ERROR_OPEN", "Não foi possível abrir o kit"},
    {"KIT_ERROR_NOT_A_KIT", "Não é uma pasta de sons, um drumkit.xml nem um arquivo .sfz"},
    {"KIT_ERROR_NOTHING_PLAYS", "Nenhum som do kit toca"},
    {"REC_MENU", "Gravação"},
    {"REC_START", "Gravar"},
    {"REC_STOP", "Parar gravação"},
    {"REC_SAVE_RECENT", "Salvar os últimos minutos…"},
    {"REC_FOLDER", "Pasta de gravações…"},
    {"REC_CANNOT_WRITE", "A gravação parou: não foi possível gravar na pasta de gravações"},
    {"REC_LOST", "A gravação perdeu %1 s: o disco não acompanhou."},
    {"REC_DECIMAL_POINT", ","},
    {"REC_NO_SOUND", "Não houve som nos últimos minutos."},
    {"STR_MENU_REPEATKEY", "Repetir ao segurar a tecla"},
    {"STR_CANNOT_OPEN", "O sistema não tem um programa para abrir"},
    {"REC_SAVED", "Gravação salva em"},
    {"REC_OPEN_FOLDER", "Abrir pasta"},
    {"STR_DEVICE_DEFAULT", "Padrão do sistema"},
    // Empty: the sound filter's all-files entry is then built from STR_OPEN_ALLFILES.
    {"SET_OPEN_ALLFILES", ""},
    {"OUT_LATENCY_HINT",
     "Atraso da saída: quanto som o computador guarda à frente do alto-falante. Cresce quando o "
     "computador atrasa o som e volta a baixar sozinho."},
    {"STR_FILE_NOT_REGULAR", "não é um arquivo comum"},
    {"STR_FILE_TOO_LARGE", "maior que 16 MB"},
    {"PAD_MENU_KEYBOARD", "Teclado…"},
    {"PAD_TITLE", "Teclado"},
    {"PAD_HINT",
     "Clique numa tecla para tocá-la, solte um som nela para trocá-lo, use o botão direito para "
     "mais."},
    {"PAD_DEFINE_SOUND", "Definir som…"},
    {"PAD_PLAY", "Tocar"},
    {"PAD_REMOVE", "Remover"},
    {"PAD_VOLUME", "Volume"},
    {"PAD_PAN", "Pan"},
    {"PAD_CHOKE_GROUP", "Grupo de corte"},
    {"PAD_CHOKE_NONE", "Nenhum"},
    {"PAD_MASTER", "Volume geral"},
    {"PAD_VOLUME_OFF", "desligado"},
    {"PAD_PAN_LEFT", "E"},
    {"PAD_PAN_RIGHT", "D"},
    {"PAD_PAN_CENTRE", "centro"},
    {"STR_MENU_MIDI", "Entrada MIDI"},
    {"STR_MIDI_ALL", "Todas as entradas"},
    {"STR_MIDI_NONE", "Nenhuma"},
    {"STR_MIDI_UNAVAILABLE", "Nenhuma entrada MIDI disponível"},
};

// The text a language file gives each key.
using Texts = std::function<QString(const std::string& key)>;

// at() throws for a key that is not in the table, so a misspelt key in a target stops the test
// instead of being compared with an empty text.
QString Default(const std::string& key) {
    return kDefaults.at(key);
}

// A value of its own for every key, with markup, an ampersand and an accent, all of which
// must show as written.
QString Distinct(const std::string& key) {
    // The key's own name is part of the text, so a text that lands in the wrong control is
    // noticed: STR_ERROR gives "<b>STR_ERROR</b> & ç", and no other key gives the same.
    return QStringLiteral("<b>%1</b> & ç").arg(QString::fromStdString(key));
}

// What Qt shows for a menu or button caption: "&&" is one '&', a lone '&' marks a mnemonic
// and is not shown.
QString ShownMnemonicText(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An '&' is skipped and the character after it is taken as it is. "A && B" gives "A & B",
        // because the second '&' is copied; "Rock&Roll" gives "RockRoll"; an '&' at the very end
        // has nothing after it, and the loop stops.
        if (caption[i] == u'&' && ++i == caption.size()) break;
        shown += caption[i];
    }
    return shown;
}

QString Shown(const QAction* item) {
    return ShownMnemonicText(item->text());
}

// A menu's title belongs to the action that opens it, so it is read there and follows the same '&'
// rules as an item.
QString Shown(const QMenu* menu) {
    return Shown(menu->menuAction());
}

QString Shown(const platform::FlatButton* button) {
    return ShownMnemonicText(button->text());
}

// The prefix makes the comparison fail for a label that would interpret markup, even if its text
// is right. Otherwise "<b>" could be taken as formatting without a test noticing.
QString Shown(const platform::PlainLabel* label) {
    return label->textFormat() == Qt::PlainText ? label->text() : "rich text: " + label->text();
}

// The texts the program keeps at run time are std::string in UTF-8, unlike the controls' texts.
// They are compared as they are, without the '&' rules of a caption.
QString Shown(const std::string& runtimeText) {
    return QString::fromStdString(runtimeText);
}

QString MainFilter(const Texts& text) {
    return text("STR_OPEN_INIFILE") + " (*.ini)|*.ini|" + text("STR_OPEN_ALLFILES") + " (*.*)|*.*";
}

QString SetKeyFilter(const Texts& text) {
    const QString allFiles = text("SET_OPEN_ALLFILES").isEmpty()
                                 ? text("STR_OPEN_ALLFILES") + "(*.*)"
                                 : text("SET_OPEN_ALLFILES");
    return text("SET_OPEN_WAVEFILE") + " (*.wav)|*.wav|" + allFiles + "|*.*";
}

// One text that a language file sets: what the program shows, and what it should show given
// the file's texts.
struct Target {
    // Also the name of the data row for this target, so it should differ from the others to tell a
    // failing row apart.
    const char* name;
    // Evaluated at the time of the check, so it gives what the control holds then and not what it
    // held when the table was built.
    std::function<QString()> shown;
    // Takes the texts as a function, so one table can be checked against the defaults, the
    // distinct texts, a mixture of both or a shipped file.
    std::function<QString(const Texts&)> expected;
};

// For a target that shows one key's text unchanged. The lambda keeps the pointer, not a copy of
// the characters, so the argument has to be a string literal or live as long as the table.
std::function<QString(const Texts&)> Key(const char* key) {
    return [key](const Texts& text) { return text(key); };
}

// In the order of application.
const std::vector<Target>& Targets() {
    // Built once, at the first call, and shared by the tests. That works although each test makes
    // new windows, because the lambdas look up the window pointers when they run. Building the
    // table or reading its names needs no window. A new text in the program needs a row here, or
    // these tests will not see it.
    static const std::vector<Target> targets = {
        {"runtime STR_OPEN_ALLFILES", [] { return Shown(STR_OPEN_ALLFILES); },
         Key("STR_OPEN_ALLFILES")},
        {"runtime SET_SETKEY", [] { return Shown(SET_SETKEY); }, Key("SET_SETKEY")},
        {"runtime STR_CREATING_CHANNEL", [] { return Shown(STR_CREATING_CHANNEL); },
         Key("STR_CREATING_CHANNEL")},
        {"runtime STR_DEFINE_KEY", [] { return Shown(STR_DEFINE_KEY); }, Key("STR_DEFINE_KEY")},
        {"runtime STR_ERROR", [] { return Shown(STR_ERROR); }, Key("STR_ERROR")},
        {"runtime STR_FILE_NOTFOUND", [] { return Shown(STR_FILE_NOTFOUND); },
         Key("STR_FILE_NOTFOUND")},
        {"runtime SET_PANEL_SETKEY1", [] { return Shown(SET_PANEL_SETKEY1); },
         Key("SET_PANEL_SETKEY1")},
        {"runtime SET_PANEL_SETKEY2", [] { return Shown(SET_PANEL_SETKEY2); },
         Key("SET_PANEL_SETKEY2")},
        {"runtime REC_START", [] { return Shown(REC_START); }, Key("REC_START")},
        {"runtime REC_STOP", [] { return Shown(REC_STOP); }, Key("REC_STOP")},
        {"runtime REC_CANNOT_WRITE", [] { return Shown(REC_CANNOT_WRITE); },
         Key("REC_CANNOT_WRITE")},
        {"runtime REC_LOST", [] { return Shown(REC_LOST); }, Key("REC_LOST")},
        {"runtime REC_DECIMAL_POINT", [] { return Shown(REC_DECIMAL_POINT); },
         Key("REC_DECIMAL_POINT")},
        {"runtime REC_NO_SOUND", [] { return Shown(REC_NO_SOUND); }, Key("REC_NO_SOUND")},
        {"runtime STR_CANNOT_OPEN", [] { return Shown(STR_CANNOT_OPEN); }, Key("STR_CANNOT_OPEN")},
        {"runtime REC_SAVED", [] { return Shown(REC_SAVED); }, Key("REC_SAVED")},
        {"runtime REC_OPEN_FOLDER", [] { return Shown(REC_OPEN_FOLDER); }, Key("REC_OPEN_FOLDER")},
        {"runtime STR_FILE_NOT_REGULAR", [] { return Shown(STR_FILE_NOT_REGULAR); },
         Key("STR_FILE_NOT_REGULAR")},
        {"runtime STR_FILE_TOO_LARGE", [] { return Shown(STR_FILE_TOO_LARGE); },
         Key("STR_FILE_TOO_LARGE")},
        {"Arquivo1", [] { return Shown(FrmCenter->Arquivo1); }, Key("STR_MENU_FILE")},
        {"Sair1", [] { return Shown(FrmCenter->Sair1); }, Key("STR_MENU_EXIT")},
        {"Sair2", [] { return Shown(FrmCenter->Sair2); }, Key("STR_MENU_EXIT")},
        {"Opes1", [] { return Shown(FrmCenter->Opes1); }, Key("STR_MENU_OPTIONS")},
        {"menudevices", [] { return Shown(FrmCenter->menudevices); }, Key("STR_MENU_DEVICES")},
        {"EntradaMidi1", [] { return Shown(FrmCenter->EntradaMidi1); }, Key("STR_MENU_MIDI")},
        {"MIDI menu, every input", [] { return FrmCenter->MidiMenuTexts.all; },
         Key("STR_MIDI_ALL")},
        {"MIDI menu, no input", [] { return FrmCenter->MidiMenuTexts.none; }, Key("STR_MIDI_NONE")},
        {"MIDI menu, unavailable", [] { return FrmCenter->MidiMenuTexts.unavailable; },
         Key("STR_MIDI_UNAVAILABLE")},
        {"RepetirTecla1", [] { return Shown(FrmCenter->RepetirTecla1); },
         Key("STR_MENU_REPEATKEY")},
        {"DefinirTecla1", [] { return Shown(FrmCenter->DefinirTecla1); }, Key("STR_MENU_SETKEY")},
        {"DefinirTecla2", [] { return Shown(FrmCenter->DefinirTecla2); }, Key("STR_MENU_SETKEY")},
        {"ListarTeclas1", [] { return Shown(FrmCenter->ListarTeclas1); }, Key("STR_MENU_LISTKEY")},
        {"ListarTeclas2", [] { return Shown(FrmCenter->ListarTeclas2); }, Key("STR_MENU_LISTKEY")},
        {"ArquivodeIdioma1", [] { return Shown(FrmCenter->ArquivodeIdioma1); },
         Key("STR_MENU_LANGUAGE")},
        {"AbrirKit1", [] { return Shown(FrmCenter->AbrirKit1); }, Key("KIT_MENU_OPEN")},
        {"Teclado1", [] { return Shown(FrmCenter->Teclado1); }, Key("PAD_MENU_KEYBOARD")},
        {"runtime PAD_TITLE", [] { return Shown(PadTexts.title); }, Key("PAD_TITLE")},
        {"runtime PAD_HINT", [] { return Shown(PadTexts.hint); }, Key("PAD_HINT")},
        {"runtime PAD_DEFINE_SOUND", [] { return Shown(PadTexts.defineSound); },
         Key("PAD_DEFINE_SOUND")},
        {"runtime PAD_PLAY", [] { return Shown(PadTexts.play); }, Key("PAD_PLAY")},
        {"runtime PAD_REMOVE", [] { return Shown(PadTexts.remove); }, Key("PAD_REMOVE")},
        {"runtime PAD_VOLUME", [] { return Shown(PadTexts.volume); }, Key("PAD_VOLUME")},
        {"runtime PAD_PAN", [] { return Shown(PadTexts.pan); }, Key("PAD_PAN")},
        {"runtime PAD_CHOKE_GROUP", [] { return Shown(PadTexts.chokeGroup); },
         Key("PAD_CHOKE_GROUP")},
        {"runtime PAD_CHOKE_NONE", [] { return Shown(PadTexts.chokeNone); },
         Key("PAD_CHOKE_NONE")},
        {"runtime PAD_MASTER", [] { return Shown(PadTexts.master); }, Key("PAD_MASTER")},
        {"runtime PAD_VOLUME_OFF", [] { return Shown(PadTexts.volumeOff); },
         Key("PAD_VOLUME_OFF")},
        {"runtime PAD_PAN_LEFT", [] { return Shown(PadTexts.panLeft); }, Key("PAD_PAN_LEFT")},
        {"runtime PAD_PAN_RIGHT", [] { return Shown(PadTexts.panRight); }, Key("PAD_PAN_RIGHT")},
        {"runtime PAD_PAN_CENTRE", [] { return Shown(PadTexts.panCentre); },
         Key("PAD_PAN_CENTRE")},
        {"runtime KIT_TITLE", [] { return Shown(KitTexts.title); }, Key("KIT_TITLE")},
        {"runtime KIT_OPEN_FILTER", [] { return Shown(KitTexts.openFilter); },
         Key("KIT_OPEN_FILTER")},
        {"runtime KIT_LABEL_DESC", [] { return Shown(KitTexts.description); },
         Key("KIT_LABEL_DESC")},
        {"runtime KIT_COLUMN_KEY", [] { return Shown(KitTexts.keyColumn); }, Key("KIT_COLUMN_KEY")},
        {"runtime KIT_COLUMN_SOUND", [] { return Shown(KitTexts.soundColumn); },
         Key("KIT_COLUMN_SOUND")},
        {"runtime KIT_COLUMN_FILE", [] { return Shown(KitTexts.fileColumn); },
         Key("KIT_COLUMN_FILE")},
        {"runtime KIT_NOT_PLAYABLE", [] { return Shown(KitTexts.notPlayable); },
         Key("KIT_NOT_PLAYABLE")},
        {"runtime KIT_NO_KEY", [] { return Shown(KitTexts.noKey); }, Key("KIT_NO_KEY")},
        {"runtime KIT_PRESS_KEY", [] { return Shown(KitTexts.pressKey); }, Key("KIT_PRESS_KEY")},
        {"runtime KIT_BUTTON_REPLACE", [] { return Shown(KitTexts.replace); },
         Key("KIT_BUTTON_REPLACE")},
        {"runtime KIT_BUTTON_APPEND", [] { return Shown(KitTexts.append); },
         Key("KIT_BUTTON_APPEND")},
        {"runtime KIT_BUTTON_DROP", [] { return Shown(KitTexts.drop); }, Key("KIT_BUTTON_DROP")},
        {"runtime KIT_BUTTON_CANCEL", [] { return Shown(KitTexts.cancel); },
         Key("KIT_BUTTON_CANCEL")},
        {"runtime KIT_ERROR_OPEN", [] { return Shown(KitTexts.cannotOpen); },
         Key("KIT_ERROR_OPEN")},
        {"runtime KIT_ERROR_NOT_A_KIT", [] { return Shown(KitTexts.notAKit); },
         Key("KIT_ERROR_NOT_A_KIT")},
        {"runtime KIT_ERROR_NOTHING_PLAYS", [] { return Shown(KitTexts.nothingPlays); },
         Key("KIT_ERROR_NOTHING_PLAYS")},
        {"Gravacao1", [] { return Shown(FrmCenter->Gravacao1); }, Key("REC_MENU")},
        {"Gravar1, not recording", [] { return Shown(FrmCenter->Gravar1); }, Key("REC_START")},
        {"SalvarUltimos1", [] { return Shown(FrmCenter->SalvarUltimos1); }, Key("REC_SAVE_RECENT")},
        {"PastaGravacoes1", [] { return Shown(FrmCenter->PastaGravacoes1); }, Key("REC_FOLDER")},
        {"Ajuda1", [] { return Shown(FrmCenter->Ajuda1); }, Key("STR_MENU_HELP")},
        {"Ajuda2", [] { return Shown(FrmCenter->Ajuda2); }, Key("STR_MENU_HELP")},
        {"Geral1", [] { return Shown(FrmCenter->Geral1); }, Key("STR_MENU_GENERAL")},
        {"Geral2", [] { return Shown(FrmCenter->Geral2); }, Key("STR_MENU_GENERAL")},
        {"Sobre1", [] { return Shown(FrmCenter->Sobre1); }, Key("STR_MENU_ABOUT")},
        {"Sobre2", [] { return Shown(FrmCenter->Sobre2); }, Key("STR_MENU_ABOUT")},
        {"Img_DirectX hint", [] { return FrmCenter->Img_DirectX->toolTip(); },
         Key("STR_HINT_DIRECTX")},
        {"LatencyMark hint", [] { return FrmCenter->LatencyMark->toolTip(); },
         Key("OUT_LATENCY_HINT")},
        {"main OpenDialog1 filter", [] { return FrmCenter->OpenDialog1.Filter(); }, MainFilter},
        {"suiFrmSetKey", [] { return FrmSetKey->suiFrmSetKey->Caption(); }, Key("SET_SETKEY")},
        {"LBL_Localiza1", [] { return Shown(FrmSetKey->LBL_Localiza1); },
         Key("SET_LABEL_FINDSOUND1")},
        {"LBL_Localiza2", [] { return Shown(FrmSetKey->LBL_Localiza2); },
         Key("SET_LABEL_FINDSOUND2")},
        {"LBL_Localiza2 hint", [] { return FrmSetKey->LBL_Localiza2->toolTip(); },
         Key("SET_HINT_FINDSOUND")},
        {"ImgAbreArq hint", [] { return FrmSetKey->ImgAbreArq->toolTip(); },
         Key("SET_HINT_FINDSOUND")},
        {"LBL_TocaSom", [] { return Shown(FrmSetKey->LBL_TocaSom); }, Key("SET_LABEL_PLAYSOUND")},
        {"ImgTocaSom hint", [] { return FrmSetKey->ImgTocaSom->toolTip(); },
         Key("SET_HINT_PLAYSOUND")},
        {"LBL_DefineTecla", [] { return Shown(FrmSetKey->LBL_DefineTecla); },
         Key("SET_LABEL_SETKEY")},
        {"PanelTecla", [] { return FrmSetKey->PanelTecla->Caption(); }, Key("SET_PANEL_SETKEY1")},
        {"LBL_Code", [] { return Shown(FrmSetKey->LBL_Code); }, Key("SET_LABEL_CODE")},
        {"LBL_Key", [] { return Shown(FrmSetKey->LBL_Key); }, Key("SET_LABEL_KEY")},
        {"LBL_Click", [] { return Shown(FrmSetKey->LBL_Click); }, Key("SET_LABEL_CLICK")},
        {"BtnCriar", [] { return Shown(FrmSetKey->BtnCriar); }, Key("SET_BUTTON_CREATE")},
        {"BtnFechar", [] { return Shown(FrmSetKey->BtnFechar); }, Key("SET_BUTTON_CLOSE")},
        {"define-key OpenDialog1 filter", [] { return FrmSetKey->OpenDialog1.Filter(); },
         SetKeyFilter},
        {"suiFrmListaTeclas", [] { return FrmListaTeclas->suiFrmListaTeclas->Caption(); },
         Key("LST_LISTKEYS")},
        {"LBL_Desc", [] { return Shown(FrmListaTeclas->LBL_Desc); }, Key("LST_LABEL_DESC")},
        {"Deletarselecionado1", [] { return Shown(FrmListaTeclas->Deletarselecionado1); },
         Key("LST_DELETE_SELECTED")},
        {"Copiarnomedoarquivo1", [] { return Shown(FrmListaTeclas->Copiarnomedoarquivo1); },
         Key("LST_COPY_FILENAME")},
        {"suiFrmSobre", [] { return FrmSobre->suiFrmSobre->Caption(); }, Key("ABT_ABOUT")},
        {"LBL_Desenvolv", [] { return Shown(FrmSobre->LBL_Desenvolv); }, Key("ABT_LABEL_DEVELOP")},
        {"BtnOK", [] { return Shown(FrmSobre->BtnOK); }, Key("ABT_BUTTON_OK")},
    };
    return targets;
}

// Every target that does not show what `text` gives it, described.
QStringList Mismatches(const Texts& text) {
    // Gathers the differences instead of stopping at the first, so one run shows the full extent
    // of a mistake such as two keys being exchanged.
    QStringList mismatches;
    for (const Target& target : Targets()) {
        const QString shown = target.shown();
        const QString expected = target.expected(text);
        if (shown != expected) {
            mismatches += QStringLiteral("%1 shows \"%2\", not \"%3\"")
                              .arg(QLatin1String(target.name), shown, expected);
        }
    }
    return mismatches;
}

// Fails the test, naming every target that does not show what `texts` gives it.
#define VERIFY_EVERY_TARGET_SHOWS(texts)                                    \
    do {                                                                    \
        const QStringList mismatches = Mismatches(texts);                   \
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u'\n'))); \
    } while (false)

// The texts come in the order of the table, so two results can be compared entry by entry.
QStringList AllShown() {
    QStringList shown;
    for (const Target& target : Targets()) shown += target.shown();
    return shown;
}

// A language file in UTF-8: the section Strings with `texts`.
std::string LanguageFileText(const std::map<std::string, QString>& texts) {
    // One key gives "[Strings]\r\nSTR_ERROR=Erro\r\n". The values are written without quoting or
    // escaping, so a text with a line break in it would end early and is not suited to this
    // helper.
    std::string file = "[Strings]\r\n";
    for (const auto& [key, value] : texts) file += key + "=" + value.toStdString() + "\r\n";
    return file;
}

// Goes through the whole table of defaults, so SET_OPEN_ALLFILES gets a text too, although its
// default is empty. With this file the define-key filter takes its last entry from that key.
std::map<std::string, QString> DistinctTexts() {
    std::map<std::string, QString> texts;
    for (const auto& entry : kDefaults) texts[entry.first] = Distinct(entry.first);
    return texts;
}

// The program placed in a temporary folder, its four windows made as the start sequence
// makes them, the language setting applied last.
class Program {
  public:
    explicit Program(const TempFolder& folder) {
        // This comes first because the program looks beside its executable for batukey.ini and
        // lang/. With the name overridden, both are sought in the test's folder and not where the
        // test program is.
        platform::OverrideExeName(folder.File("batukey"));
        // Reads the language setting that ApplySetting() uses at the end, so it has to run before
        // that and after the executable's name is set.
        LoadSettings();
        center_ = std::make_unique<TFrmCenter>();
        FrmCenter = center_.get();
        // This dialog and the key list are given the main window's own bindings, and the three
        // dialogs its frame. The main window must therefore be made before them and outlive them.
        setKey_ = std::make_unique<TFrmSetKey>(center_->Bindings(), *center_->suiFrmCenter);
        FrmSetKey = setKey_.get();
        keyList_ = std::make_unique<TFrmListaTeclas>(center_->Bindings(), *center_->suiFrmCenter);
        FrmListaTeclas = keyList_.get();
        about_ = std::make_unique<TFrmSobre>(*center_->suiFrmCenter);
        FrmSobre = about_.get();
        // The main window needs the dialogs for its language command, which changes the texts of
        // the four windows. They can be handed over only now that the three of them exist.
        center_->SetDialogs(Dialogs());
        ApplySetting();
    }

    // Applies the language file at `path`, or the setting, to the four windows.
    void Apply(const std::string& path) { ApplyLanguage(path, *center_, Dialogs()); }
    // Takes the path from the global LanguageFile, so a test can change that variable and call
    // this to repeat what happens at start.
    void ApplySetting() { ApplyLanguageSetting(*center_, Dialogs()); }

    // The pointers are cleared before the windows are destroyed, which happens after this body.
    // None of them is left pointing at a window that is gone when the next test makes its own
    // Program.
    ~Program() {
        FrmSobre = nullptr;
        FrmListaTeclas = nullptr;
        FrmSetKey = nullptr;
        FrmCenter = nullptr;
        platform::OverrideExeName("");
    }

  private:
    // The order is that of the fields of TCenterDialogs. The three pointers are dereferenced, so
    // this may be called only after the constructor has made the dialogs.
    TCenterDialogs Dialogs() { return {*setKey_, *keyList_, *about_}; }

    // First among the members so that it is destroyed last: the dialogs hold on to its bindings
    // and frame.
    std::unique_ptr<TFrmCenter> center_;
    std::unique_ptr<TFrmSetKey> setKey_;
    std::unique_ptr<TFrmListaTeclas> keyList_;
    std::unique_ptr<TFrmSobre> about_;
};

// Answers the open-file dialog with a file, or cancels, and keeps what was asked.
class ScriptedPrompt final : public platform::OpenFilePrompt {
  public:
    // An answer without a value stands for a cancelled dialog. The prompt is in use from
    // construction to the end of its scope, so it has to be alive when the menu command is
    // triggered.
    explicit ScriptedPrompt(std::optional<QString> answer) : answer_(std::move(answer)) {}

    // The request is kept before the answer is given, so a cancelled dialog is recorded as well.
    // The same answer is returned however often the program asks.
    std::optional<QString> Ask(QWidget*, const platform::OpenFileRequest& request) override {
        requests.push_back(request);
        return answer_;
    }

    std::vector<platform::OpenFileRequest> requests;

  private:
    std::optional<QString> answer_;
    // The last member, so the prompt is offered to the program once the others are ready, and is
    // the first to go when the object is destroyed.
    platform::Service<platform::OpenFilePrompt>::Replacement replacement_{*this};
};

// Sends the event that Qt sends after the pointer has rested on a widget, without the wait or a
// real pointer. The event needs the same point twice, within the widget and on the screen.
// sendEvent() delivers it before returning, so the hint can be checked at once.
void ShowHintOf(QWidget* widget) {
    const QPoint inside = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

// The build supplies the path. File names are appended to it directly, so it has to end with a
// slash.
const std::string kLangFolder = BATUKEY_LANG_DIR;

// The keys of the section Strings, as written in the file.
std::set<std::string> KeysOf(const std::string& fileName) {
    // Reads the lines itself instead of asking for known keys, so that a misspelt or surplus key
    // is found too. A file that cannot be opened gives an empty set, which then differs from the
    // expected keys.
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::set<std::string> keys;
    bool inStrings = false;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        // Splitting at '\n' leaves the '\r' of a Windows line end on the line; trimming removes
        // it, and without that "[Strings]\r" would not be recognised below.
        const QByteArray line = rawLine.trimmed();
        // A section line switches the collecting on or off, so keys of another section after
        // Strings are not counted.
        if (line.startsWith('[')) inStrings = line == "[Strings]";
        const qsizetype equals = line.indexOf('=');
        // An equals sign at position 0 has no key before it, and a line without one gives -1; both
        // are passed over. "STR_ERROR = Erro" gives the key "STR_ERROR", without the blank.
        if (inStrings && equals > 0) keys.insert(line.left(equals).trimmed().toStdString());
    }
    return keys;
}

// The texts of a language file, each missing key empty.
Texts TextsOf(const std::string& fileName) {
    // The file name is captured by value because the function returned outlives the argument. The
    // file is opened again for each key, so the texts are those on the disk at the time of the
    // check.
    return [fileName](const std::string& key) {
        return QString::fromStdString(TIniFile(fileName).ReadString(StringsSection, key, ""));
    };
}

// A program folder with the shipped language files in lang/, as a build or an installation
// has them.
void ShipLanguageFiles(const TempFolder& folder) {
    // To be called before the Program is made, since a first start looks for these files at once.
    // The copies give the expected setting a path within the test's own folder.
    std::filesystem::create_directory(folder.File("lang"));
    for (const char* name : {"English.ini", "Espanol.ini", "Portugues.ini"}) {
        std::filesystem::copy_file(kLangFolder + name, folder.File("lang/") + name);
    }
}

// The desktop's messages locale, set through the three variables the C library ranks; a null
// text leaves the variable unset.
class DesktopLocale {
  public:
    // Must be made before the Program, which reads the variables at start. LC_ALL ranks above
    // LC_MESSAGES, and that above LANG, and the three are set together so that nothing from the
    // real desktop takes part.
    DesktopLocale(const QString& lcAll, const QString& lcMessages, const QString& lang)
        : lcAll_("LC_ALL", Value(lcAll)),
          lcMessages_("LC_MESSAGES", Value(lcMessages)),
          lang_("LANG", Value(lang)) {}

  private:
    static std::optional<std::string> Value(const QString& text) {
        // Null and empty are different here: QString() leaves the variable unset, while "" sets it
        // to an empty text. A test row relies on that difference for LC_ALL.
        if (text.isNull()) return std::nullopt;
        return text.toStdString();
    }
    ScopedVariable lcAll_;
    ScopedVariable lcMessages_;
    ScopedVariable lang_;
};

// The column "name" with a row for the design texts (an empty name) and one per shipped file.
void AddEveryShippedLanguage() {
    // The first row has an empty name, which ApplyLanguageNamed() takes as an instruction to do
    // nothing, so the texts designed into the windows are checked along with those of the files.
    QTest::addColumn<QString>("name");
    QTest::newRow("built in") << "";
    QTest::newRow("Portuguese") << "Portugues.ini";
    QTest::newRow("English") << "English.ini";
    QTest::newRow("Spanish") << "Espanol.ini";
}

// Applies the file `name` of `folder`, else the shipped one; nothing for an empty name.
void ApplyLanguageNamed(Program& program, const TempFolder& folder, const QString& name) {
    if (name.isEmpty()) return;
    const std::string own = folder.File(name.toStdString());
    // A file the test wrote itself comes first, so a test can add rows such as "Long.ini" to the
    // shipped ones. For a shipped name the folder has no file, and the one in the source's
    // language folder is used.
    program.Apply(std::filesystem::exists(own) ? own : kLangFolder + name.toStdString());
}

// The keys the program knows. Comparing this set with KeysOf() finds a missing key as well as one
// that should not be there.
std::set<std::string> AllKeys() {
    std::set<std::string> keys;
    for (const auto& entry : kDefaults) keys.insert(entry.first);
    return keys;
}

}  // namespace

// Qt Test runs a slot whose name ends in _data first and then the slot of the same name once for
// each row it added, with QFETCH reading the columns. Tests that make a Program make its
// TempFolder before it, so the folder outlives the windows, which write their settings there on
// closing. A message box recorder also comes before the Program, so that it catches boxes shown
// during the start.
class LanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void everyTargetShowsItsKeysText_data();
    void everyTargetShowsItsKeysText();
    void keyWithSeveralTargetsChangesAllOfThem_data();
    void keyWithSeveralTargetsChangesAllOfThem();
    void allFilesTextEndsBothFiltersAsEachWindowWritesIt();
    void barInAFilterTextStaysInItsDescription();
    void fileWithoutTextsGivesDefaultsAndNoMessage_data();
    void fileWithoutTextsGivesDefaultsAndNoMessage();
    void applyingTwiceGivesTheSameTexts();
    void emptySettingAtStartKeepsTheDesignTexts();
    void settingAtStartAppliesItsFile();
    void settingNamingADeletedFileGivesDefaultsAndNoMessage();
    void firstStartSpeaksTheDesktopsLanguage_data();
    void firstStartSpeaksTheDesktopsLanguage();
    void existingSettingsFileWinsOverTheDesktopsLanguage_data();
    void existingSettingsFileWinsOverTheDesktopsLanguage();
    void menuCommandAppliesTheChosenFile();
    void cancelledMenuCommandChangesNothing();
    void windows1252FileShowsItsAccents();
    void markupAndAmpersandShowAsWritten();
    void shippedFilesHoldEveryKey_data();
    void shippedFilesHoldEveryKey();
    void portugueseFileHoldsTheDefaults();
    void shippedFilesNameAllFilesAlikeInBothFilters_data();
    void shippedFilesNameAllFilesAlikeInBothFilters();
    void menuBarTitlesStandApart_data();
    void menuBarTitlesStandApart();
    void systemDefaultDeviceSpeaksTheLanguage_data();
    void systemDefaultDeviceSpeaksTheLanguage();
    void defineKeyDialogShowsEveryTextWhole_data();
    void defineKeyDialogShowsEveryTextWhole();
    void qtsOwnDialogsSpeakTheFilesLanguage_data();
    void qtsOwnDialogsSpeakTheFilesLanguage();
    void shippedHelpPagesHaveTheSectionsOfTheBuiltInOne_data();
    void shippedHelpPagesHaveTheSectionsOfTheBuiltInOne();
};

void LanguageTest::everyTargetShowsItsKeysText_data() {
    QTest::addColumn<int>("row");
    // One row per target, named after it, so a failure names the control in the test's output.
    // Just the names are read here, so no Program has to exist yet.
    for (std::size_t row = 0; row < Targets().size(); ++row) {
        QTest::newRow(Targets()[row].name) << int(row);
    }
}

void LanguageTest::everyTargetShowsItsKeysText() {
    QFETCH(int, row);
    TempFolder folder;
    folder.Write("Distinct.ini", LanguageFileText(DistinctTexts()));
    Program program(folder);
    program.Apply(folder.File("Distinct.ini"));
    // The file sets every key, but a row looks at its own target. Since each text carries its
    // key's name, a mismatch also shows which key the control really took.
    const Target& target = Targets()[std::size_t(row)];
    QCOMPARE(target.shown(), target.expected(Distinct));
}

void LanguageTest::keyWithSeveralTargetsChangesAllOfThem_data() {
    QTest::addColumn<QString>("key");
    // Keys that reach more than one place. STR_OPEN_ALLFILES, for example, is kept as a run-time
    // text and also ends the filters of two windows, and STR_MENU_EXIT names an item in two menus.
    for (const char* key : {"STR_OPEN_ALLFILES", "SET_SETKEY", "SET_PANEL_SETKEY1", "STR_MENU_EXIT",
                            "STR_MENU_SETKEY", "STR_MENU_LISTKEY", "STR_MENU_HELP",
                            "STR_MENU_GENERAL", "STR_MENU_ABOUT", "SET_HINT_FINDSOUND"}) {
        QTest::newRow(key) << QString::fromLatin1(key);
    }
}

// A file with only this key: each of its targets shows its text, every other text its default.
void LanguageTest::keyWithSeveralTargetsChangesAllOfThem() {
    QFETCH(QString, key);
    const std::string only = key.toStdString();
    TempFolder folder;
    folder.Write("Only.ini", LanguageFileText({{only, Distinct(only)}}));
    Program program(folder);
    program.Apply(folder.File("Only.ini"));
    // For STR_MENU_EXIT, Sair1 and Sair2 must both show "<b>STR_MENU_EXIT</b> & ç" while Arquivo1
    // shows "Arquivo". A forgotten second target and a text that spills over to another key both
    // appear as mismatches.
    VERIFY_EVERY_TARGET_SHOWS(
        [&](const std::string& name) { return name == only ? Distinct(name) : Default(name); });
}

void LanguageTest::allFilesTextEndsBothFiltersAsEachWindowWritesIt() {
    TempFolder folder;
    folder.Write("AllFiles.ini", "[Strings]\r\nSTR_OPEN_ALLFILES=All\r\n");
    Program program(folder);
    program.Apply(folder.File("AllFiles.ini"));
    // The two filters differ by one space: this window writes "All (*.*)" and the define-key
    // window "All(*.*)". The file has no SET_OPEN_ALLFILES, so the second filter also has to fall
    // back on STR_OPEN_ALLFILES.
    QCOMPARE(FrmCenter->OpenDialog1.Filter(),
             QStringLiteral("Arquivo Ini (*.ini)|*.ini|All (*.*)|*.*"));
    QCOMPARE(FrmSetKey->OpenDialog1.Filter(),
             QStringLiteral("Wave Audio (*.wav)|*.wav|All(*.*)|*.*"));
}

// A filter text is the user's: its '|' (and a '\' before one) shows in the description instead
// of splitting the filter.
void LanguageTest::barInAFilterTextStaysInItsDescription() {
    TempFolder folder;
    // In the file the second text is "Wave \|", since the doubled backslash is C++ spelling. It
    // covers a backslash right before a bar, which an escaping by backslash could confuse with an
    // escaped bar.
    folder.Write("Bars.ini",
                 "[Strings]\r\nSTR_OPEN_INIFILE=Ini | config\r\nSET_OPEN_WAVEFILE=Wave \\|\r\n"
                 "STR_OPEN_ALLFILES=All|any\r\n");
    Program program(folder);
    program.Apply(folder.File("Bars.ini"));
    // Each result is the description with its visible pattern, then the pattern Qt matches by. The
    // letters appear in both cases so that KIT.INI is found on a file system that tells them
    // apart, and "*.*" becomes "*" because it would leave out names without a dot.
    QCOMPARE(platform::QtNameFilters(FrmCenter->OpenDialog1.Filter()),
             (QStringList{"Ini | config (*.ini) (*.[iI][nN][iI])", "All|any (*.*) (*)"}));
    QCOMPARE(platform::QtNameFilters(FrmSetKey->OpenDialog1.Filter()),
             (QStringList{"Wave \\| (*.wav) (*.[wW][aA][vV])", "All|any(*.*) (*)"}));
}

void LanguageTest::fileWithoutTextsGivesDefaultsAndNoMessage_data() {
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QByteArray>("content");  // null: no file at all
    // QByteArray() is null and means that no file is written, whereas QByteArray("") further down
    // is empty but not null and gives a file of no bytes.
    QTest::newRow("missing file") << false << QByteArray();
    QTest::newRow("no section Strings")
        << false << QByteArray("[Other]\r\nSTR_MENU_EXIT=Exit\r\nSTR_ERROR=Error\r\n");
    QTest::newRow("empty file") << false << QByteArray("");
    // A path that exists but cannot be read as a file. It must be handled like a missing file,
    // with the defaults and no message.
    QTest::newRow("a folder") << true << QByteArray();
}

// After a file that set every text, a file that gives none puts every default back.
void LanguageTest::fileWithoutTextsGivesDefaultsAndNoMessage() {
    QFETCH(bool, isFolder);
    QFETCH(QByteArray, content);
    TempFolder folder;
    folder.Write("Distinct.ini", LanguageFileText(DistinctTexts()));
    const std::string file = folder.File("Other.ini");
    if (isFolder) std::filesystem::create_directory(file);
    if (!content.isNull()) folder.Write("Other.ini", content.toStdString());
    MessageBoxRecorder boxes;
    Program program(folder);
    // Setting every text first is what makes the check strong. A target that is merely left alone
    // when its key is missing would still show its distinct text and be reported.
    program.Apply(folder.File("Distinct.ini"));
    program.Apply(file);
    VERIFY_EVERY_TARGET_SHOWS(Default);
    QVERIFY(boxes.Boxes().empty());
}

void LanguageTest::applyingTwiceGivesTheSameTexts() {
    TempFolder folder;
    folder.Write("Distinct.ini", LanguageFileText(DistinctTexts()));
    Program program(folder);
    program.Apply(folder.File("Distinct.ini"));
    // The texts contain an '&', which a caption has to double. Code that built a new text out of
    // the one already shown, not out of the file, would change it again at the second application,
    // and the two lists would differ.
    const QStringList once = AllShown();
    program.Apply(folder.File("Distinct.ini"));
    QCOMPARE(AllShown(), once);
    VERIFY_EVERY_TARGET_SHOWS(Distinct);
}

// The design texts differ from the defaults in places: blanks around menu titles, a line break
// in a hint, another button named in a label, a space in a filter.
void LanguageTest::emptySettingAtStartKeepsTheDesignTexts() {
    TempFolder folder;
    // There is no settings file, so this counts as a first start, but the folder has no lang/
    // either. Whatever language the desktop asks for, there is no file to apply, and the texts
    // stay as designed.
    Program program(folder);
    QCOMPARE(LanguageFile, std::string());
    QCOMPARE(Shown(FrmCenter->Arquivo1), QStringLiteral("   Arquivo   "));
    QCOMPARE(Shown(FrmCenter->Sair1), QStringLiteral("Sair  "));
    QCOMPARE(FrmCenter->Img_DirectX->toolTip(),
             QStringLiteral("Clique aqui para baixar o DirectX\r\ncaso necessário!"));
    // The default for this label names the button "Pronto", while the design text says "Criar".
    // Seeing "Criar" shows that the defaults were not applied.
    QCOMPARE(Shown(FrmSetKey->LBL_Click),
             QStringLiteral("Clique em Criar para unir o som a tecla selecionada."));
    QCOMPARE(FrmSetKey->OpenDialog1.Filter(),
             QStringLiteral("Wave Audio (*.wav)|*.wav|Todos (*.*)|*.*"));
}

void LanguageTest::settingAtStartAppliesItsFile() {
    TempFolder folder;
    folder.Write("Distinct.ini", LanguageFileText(DistinctTexts()));
    // Written before the Program is made, because the setting is read in its constructor. The test
    // then applies nothing itself, so the texts can have come only from the start.
    folder.Write("batukey.ini", "[Config]\r\nLanguageFile=" + folder.File("Distinct.ini") + "\r\n");
    Program program(folder);
    VERIFY_EVERY_TARGET_SHOWS(Distinct);
}

// The defaults, not the design texts: the file is still applied.
void LanguageTest::settingNamingADeletedFileGivesDefaultsAndNoMessage() {
    TempFolder folder;
    folder.Write("batukey.ini", "[Config]\r\nLanguageFile=" + folder.File("Gone.ini") + "\r\n");
    MessageBoxRecorder boxes;
    Program program(folder);
    // The design texts would not pass: the first menu title would still show as "   Arquivo   ",
    // with its blanks, where the default is "Arquivo".
    VERIFY_EVERY_TARGET_SHOWS(Default);
    QVERIFY(boxes.Boxes().empty());
}

void LanguageTest::firstStartSpeaksTheDesktopsLanguage_data() {
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("shipped");     // lang/ holds the shipped files
    QTest::addColumn<QString>("applied");  // empty: the built-in texts
    // A null text, which DesktopLocale takes as an unset variable. It is not the same as the "" in
    // the row for an empty LC_ALL.
    const QString unset;
    // What counts is the language at the start of the name. The country and the encoding may
    // differ or be absent: es_ES, es_MX and plain "es" lead to the same file.
    QTest::newRow("English") << unset << unset << "en_US.UTF-8" << true << "English.ini";
    QTest::newRow("Spanish") << unset << unset << "es_ES.UTF-8" << true << "Espanol.ini";
    QTest::newRow("Spanish, bare") << unset << unset << "es" << true << "Espanol.ini";
    // The built-in texts are Portuguese already, so no file is applied and the setting stays
    // empty, although Portugues.ini is in the folder.
    QTest::newRow("Portuguese") << unset << unset << "pt_BR.UTF-8" << true << "";
    QTest::newRow("French") << unset << unset << "fr_FR.UTF-8" << true << "";
    QTest::newRow("C locale") << unset << unset << "C.UTF-8" << true << "";
    QTest::newRow("no locale") << unset << unset << unset << true << "";
    QTest::newRow("LC_MESSAGES over LANG") << unset << "es_MX.UTF-8"
                                           << "en_US.UTF-8" << true << "Espanol.ini";
    QTest::newRow("LC_ALL over both") << "en_GB.UTF-8"
                                      << "es_ES.UTF-8"
                                      << "pt_BR.UTF-8" << true << "English.ini";
    // C names no language, but it still outranks the Spanish and English below it, so the built-in
    // texts are used. An LC_ALL that is empty does not have this effect, as the row after this one
    // shows.
    QTest::newRow("LC_ALL C over both") << "C"
                                        << "es_ES.UTF-8"
                                        << "en_US.UTF-8" << true << "";
    QTest::newRow("empty LC_ALL counts as unset")
        << "" << unset << "es_ES.UTF-8" << true << "Espanol.ini";
    // A language that is known but whose file is absent must not leave a path in the setting that
    // leads nowhere.
    QTest::newRow("English, file missing") << unset << unset << "en_US.UTF-8" << false << "";
}

// The file applied is stored as the setting, so later starts keep it whatever the desktop says.
void LanguageTest::firstStartSpeaksTheDesktopsLanguage() {
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(bool, shipped);
    QFETCH(QString, applied);
    TempFolder folder;
    if (shipped) ShipLanguageFiles(folder);
    // The setting holds the full path in the program's own lang folder, not just the file's name.
    const std::string expected =
        applied.isEmpty() ? std::string() : folder.File("lang/" + applied.toStdString());
    // Has to exist before the Program, whose constructor chooses the language, and stays until the
    // end of the test.
    const DesktopLocale locale(lcAll, lcMessages, lang);
    MessageBoxRecorder boxes;
    Program program(folder);
    QCOMPARE(LanguageFile, expected);
    if (expected.empty()) {
        // The blanks belong to the design text, not to the default, so this also shows that no
        // file, not even one without texts, was applied.
        QCOMPARE(Shown(FrmCenter->Arquivo1), QStringLiteral("   Arquivo   "));
        QCOMPARE(Shown(STR_ERROR), QStringLiteral("Erro"));
    } else {
        VERIFY_EVERY_TARGET_SHOWS(TextsOf(expected));
    }
    // Closing the main window writes the settings file. The fallback "?" then tells a stored empty
    // value from a missing key: with nothing applied, the key must be there and be empty.
    FrmCenter->close();
    QCOMPARE(TIniFile(folder.File("batukey.ini")).ReadString("Config", "LanguageFile", "?"),
             expected);
    QVERIFY(boxes.Boxes().empty());
}

void LanguageTest::existingSettingsFileWinsOverTheDesktopsLanguage_data() {
    QTest::addColumn<QString>("settings");  // "<lang>" stands for the shipped lang/ folder
    QTest::addColumn<QString>("applied");   // empty: the built-in texts
    QTest::newRow("no language chosen") << "[Config]\r\nLanguageFile=\r\n"
                                        << "";
    QTest::newRow("Spanish chosen") << "[Config]\r\nLanguageFile=<lang>Espanol.ini\r\n"
                                    << "Espanol.ini";
    QTest::newRow("without the key") << "[Config]\r\nOpenWaveDir=/sons/\r\n"
                                     << "";
    // An empty settings file still counts as one, so the desktop is not asked.
    QTest::newRow("empty file") << ""
                                << "";
}

void LanguageTest::existingSettingsFileWinsOverTheDesktopsLanguage() {
    QFETCH(QString, settings);
    QFETCH(QString, applied);
    TempFolder folder;
    ShipLanguageFiles(folder);
    // The real folder is not known when the rows are written, so its path is put in here. This has
    // to happen before the Program starts and reads the file.
    folder.Write(
        "batukey.ini",
        settings.replace("<lang>", QString::fromStdString(folder.File("lang/"))).toStdString());
    // English is asked for and English.ini is there, so a start that ignored the settings file
    // would apply it. None of the rows expects English, and so each of them would fail.
    const DesktopLocale locale(QString(), QString(), QStringLiteral("en_US.UTF-8"));
    Program program(folder);
    if (applied.isEmpty()) {
        QCOMPARE(LanguageFile, std::string());
        QCOMPARE(Shown(FrmCenter->Arquivo1), QStringLiteral("   Arquivo   "));
    } else {
        QCOMPARE(LanguageFile, folder.File("lang/" + applied.toStdString()));
        VERIFY_EVERY_TARGET_SHOWS(TextsOf(LanguageFile));
    }
}

void LanguageTest::menuCommandAppliesTheChosenFile() {
    TempFolder folder;
    folder.Write("Distinct.ini", LanguageFileText(DistinctTexts()));
    Program program(folder);
    // Can be made after the Program, because the prompt is looked for when the command runs. From
    // here on the open-file dialog is answered with this file.
    ScriptedPrompt prompt(QString::fromStdString(folder.File("Distinct.ini")));
    FrmCenter->ArquivodeIdioma1->trigger();
    QCOMPARE(prompt.requests.size(), 1u);
    // The prompt starts in lang/ beside the program, even though this test has put no such folder
    // there.
    QCOMPARE(prompt.requests[0].initialDir, QString::fromStdString(folder.File("lang")));
    QCOMPARE(LanguageFile, folder.File("Distinct.ini"));
    VERIFY_EVERY_TARGET_SHOWS(Distinct);

    // The choice reaches the settings file when the program closes.
    FrmCenter->close();
    // Read after the close, as the command itself changes the variable and the texts but is not
    // expected to have written the file by then.
    QCOMPARE(TIniFile(folder.File("batukey.ini")).ReadString("Config", "LanguageFile", ""),
             folder.File("Distinct.ini"));
}

void LanguageTest::cancelledMenuCommandChangesNothing() {
    TempFolder folder;
    folder.Write("Distinct.ini", LanguageFileText(DistinctTexts()));
    folder.Write("batukey.ini", "[Config]\r\nLanguageFile=" + folder.File("Distinct.ini") + "\r\n");
    Program program(folder);
    // The texts of the start were taken from the full file. From now on the file on the disk and
    // the texts in the windows differ, which makes a needless second application visible.
    folder.Write("Distinct.ini", "");  // a later application would give every default
    ScriptedPrompt prompt(std::nullopt);
    FrmCenter->ArquivodeIdioma1->trigger();
    QCOMPARE(prompt.requests.size(), 1u);
    QCOMPARE(LanguageFile, folder.File("Distinct.ini"));
    VERIFY_EVERY_TARGET_SHOWS(Distinct);
}

void LanguageTest::windows1252FileShowsItsAccents() {
    TempFolder folder;
    // The literals are split because a hexadecimal escape takes in every hex digit that follows:
    // "\xF5es" would be read as \xF5e and an s, and the same goes for the d and E below. The bytes
    // are ç, õ, ó and ¡ in Windows-1252. None of them forms valid UTF-8 where it stands, so the
    // file has to be read in the older encoding.
    folder.Write("Latin.ini",
                 "[Strings]\r\nSTR_MENU_OPTIONS=Op\xE7\xF5"
                 "es\r\nSET_LABEL_CODE=C\xF3"
                 "digo:\r\n"
                 "STR_ERROR=\xA1"
                 "Erro!\r\n");
    Program program(folder);
    program.Apply(folder.File("Latin.ini"));
    QCOMPARE(Shown(FrmCenter->Opes1), QStringLiteral("Opções"));
    QCOMPARE(Shown(FrmSetKey->LBL_Code), QStringLiteral("Código:"));
    QCOMPARE(Shown(STR_ERROR), QStringLiteral("¡Erro!"));
}

// On screen, beyond the texts the controls hold: the hint window, a label's format, a menu
// item and a button that define no Alt shortcut.
void LanguageTest::markupAndAmpersandShowAsWritten() {
    // One '&' stands alone between blanks and the other is followed by a letter. The second would
    // make R an Alt shortcut in a caption if it were not doubled.
    const QString text = QStringLiteral("<b>x</b> & Rock&Roll");
    TempFolder folder;
    folder.Write("Plain.ini", LanguageFileText({{"STR_HINT_DIRECTX", text},
                                                {"SET_LABEL_FINDSOUND1", text},
                                                {"STR_MENU_EXIT", text},
                                                {"SET_BUTTON_CREATE", text}}));
    Program program(folder);
    program.Apply(folder.File("Plain.ini"));

    FrmCenter->show();
    // The hint and the window are real ones here, so the window has to be on the screen before the
    // event for the hint is sent.
    QVERIFY(QTest::qWaitForWindowExposed(FrmCenter));
    ShowHintOf(FrmCenter->Img_DirectX);
    // Checked before the next line uses the pointer: without a hint window it is null, and this
    // check ends the test.
    QVERIFY(platform::HintStyle::Shown());
    QCOMPARE(platform::HintStyle::Shown()->Text(), text);

    QCOMPARE(FrmSetKey->LBL_Localiza1->textFormat(), Qt::PlainText);
    QCOMPARE(FrmSetKey->LBL_Localiza1->text(), text);

    QCOMPARE(Shown(FrmCenter->Sair1), text);
    // The visible text alone is not enough, since a caption may look right and still react to a
    // key. An '&' passed on as it is in "Rock&Roll" would be found here as Alt+R.
    QVERIFY(QKeySequence::mnemonic(FrmCenter->Sair1->text()).isEmpty());
    QCOMPARE(Shown(FrmSetKey->BtnCriar), text);
    QVERIFY(FrmSetKey->BtnCriar->shortcut().isEmpty());
}

void LanguageTest::shippedFilesHoldEveryKey_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Portuguese") << "Portugues.ini";
    QTest::newRow("English") << "English.ini";
    QTest::newRow("Spanish") << "Espanol.ini";
}

// Every key, none misspelt, the file in UTF-8 and no value empty.
void LanguageTest::shippedFilesHoldEveryKey() {
    QFETCH(QString, name);
    const std::string file = kLangFolder + name.toStdString();
    // The sets must be equal, which finds a key that was forgotten and also one that is misspelt
    // or no longer used.
    QCOMPARE(KeysOf(file), AllKeys());
    QFile bytes(QString::fromStdString(file));
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    // The bytes are checked directly, because a file in Windows-1252 can be read as well and its
    // texts would look right through TIniFile.
    QVERIFY(platform::IsValidUtf8(bytes.readAll().toStdString()));
    for (const auto& [key, defaultText] : kDefaults) {
        // This includes SET_OPEN_ALLFILES, whose default is empty: a shipped file has to give the
        // whole entry itself.
        QVERIFY2(!TIniFile(file).ReadString(StringsSection, key, "").empty(), key.c_str());
    }
}

// But for the drummer picture's hint: the built-in text still speaks of downloading DirectX
// (stored language files rely on that row), while a click opens the help on setting up sound.
// The built-in label names a button the dialog does not have, without the crase, and the
// built-in sound filter's all-files entry lacks its space; the file says both as they should be.
void LanguageTest::portugueseFileHoldsTheDefaults() {
    const TIniFile file(kLangFolder + "Portugues.ini");
    // A copy, because the table of defaults is constant. The three entries that are meant to
    // differ are replaced in it, and the remaining ones must match the file exactly, blanks and
    // punctuation included.
    auto expected = kDefaults;
    expected["STR_HINT_DIRECTX"] =
        QStringLiteral("Clique aqui para configurar o som caso necessário!");
    expected["SET_LABEL_CLICK"] =
        QStringLiteral("Clique em Criar para unir o som à tecla selecionada.");
    expected["SET_OPEN_ALLFILES"] = QStringLiteral("Todos (*.*)");
    for (const auto& [key, text] : expected) {
        QCOMPARE(QString::fromStdString(file.ReadString(StringsSection, key, "")), text);
    }
}

void LanguageTest::shippedFilesNameAllFilesAlikeInBothFilters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("allFiles");  // as the open-file dialogs list it
    // The description, with the "(*.*)" it shows, comes first, then the "(*)" that the dialog
    // matches by.
    QTest::newRow("Portuguese") << "Portugues.ini" << "Todos (*.*) (*)";
    QTest::newRow("English") << "English.ini" << "All files (*.*) (*)";
    QTest::newRow("Spanish") << "Espanol.ini" << "Todos (*.*) (*)";
}

void LanguageTest::shippedFilesNameAllFilesAlikeInBothFilters() {
    QFETCH(QString, name);
    QFETCH(QString, allFiles);
    TempFolder folder;
    Program program(folder);
    program.Apply(kLangFolder + name.toStdString());
    QCOMPARE(platform::QtNameFilters(FrmCenter->OpenDialog1.Filter()).last(), allFiles);
    QCOMPARE(platform::QtNameFilters(FrmSetKey->OpenDialog1.Filter()).last(), allFiles);
}

void LanguageTest::menuBarTitlesStandApart_data() {
    AddEveryShippedLanguage();
}

// The blanks around a file's value are not kept, yet every title keeps the design's blanks on
// either side, and all of them fit in the bar.
void LanguageTest::menuBarTitlesStandApart() {
    QFETCH(QString, name);
    TempFolder folder;
    Program program(folder);
    ApplyLanguageNamed(program, folder, name);
    FrmCenter->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmCenter));
    const QMenuBar* bar = FrmCenter->suiMainMenu1;
    const QFontMetrics metrics(bar->font());
    // Three blanks on either side, as in the design text "   Arquivo   ". The width is measured in
    // the bar's own font, so the check does not depend on the font of the machine.
    const int margins = 2 * metrics.horizontalAdvance(QStringLiteral("   "));
    for (QAction* title : bar->actions()) {
        // The place of a title is known once the bar has been laid out, which is why the window is
        // shown and waited for above.
        const QRect place = bar->actionGeometry(title);
        // The built-in titles hold their blanks in the text and those from a file do not. Trimming
        // makes both comparable, so the margins are counted once in either case.
        const QString text = Shown(title).trimmed();
        QVERIFY2(place.width() >= metrics.horizontalAdvance(text) + margins, qPrintable(text));
        QVERIFY2(bar->rect().contains(place), qPrintable(text));
    }
}

void LanguageTest::systemDefaultDeviceSpeaksTheLanguage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("systemDefault");
    QTest::newRow("Portuguese") << "Portugues.ini" << "Padrão do sistema";
    QTest::newRow("English") << "English.ini" << "System default";
    QTest::newRow("Spanish") << "Espanol.ini" << "Predeterminado del sistema";
}

// The first device is the program's name for the system's default output; the others are the
// names the system gives, never translated. A file without the text gives the default back.
void LanguageTest::systemDefaultDeviceSpeaksTheLanguage() {
    QFETCH(QString, name);
    QFETCH(QString, systemDefault);
    // Made before the Program so that the main window finds the engine's output devices when it
    // fills its menu. "Speakers" comes from there.
    const mainwindow::Engine engine;
    TempFolder folder;
    folder.Write("Other.ini", "[Strings]\r\nSTR_MENU_EXIT=Exit\r\n");
    Program program(folder);
    // Reads the menu afresh at each call, in the order of the items, so that it can be used before
    // and after a change of language.
    const auto deviceCaptions = [] {
        QStringList captions;
        for (const QAction* item : FrmCenter->DeviceItems->actions()) captions += Shown(item);
        return captions;
    };
    program.Apply(kLangFolder + name.toStdString());
    QCOMPARE(deviceCaptions(), (QStringList{systemDefault, "Speakers"}));
    // This file has a text, but not the one for the system's default output. The caption must
    // return to Portuguese and not stay in the language applied just before, and the name given by
    // the system must be the same as ever.
    program.Apply(folder.File("Other.ini"));
    QCOMPARE(deviceCaptions(), (QStringList{"Padrão do sistema", "Speakers"}));
}

void LanguageTest::defineKeyDialogShowsEveryTextWhole_data() {
    AddEveryShippedLanguage();
    // Not a shipped file: the test below writes it into its own folder, where ApplyLanguageNamed()
    // finds it first.
    QTest::newRow("long texts") << "Long.ini";
}

// No control covers another, every label is as large as its text, and the key panel's caption
// keeps clear of the panel's sides.
void LanguageTest::defineKeyDialogShowsEveryTextWhole() {
    QFETCH(QString, name);
    TempFolder folder;
    // The three texts are longer than the ones the dialog was designed with, next to the two small
    // fields and in the key panel, so the dialog has to make room for them. The keys that are
    // absent get their defaults.
    folder.Write("Long.ini", LanguageFileText({{"SET_LABEL_CODE", "Código da tecla:"},
                                               {"SET_LABEL_KEY", "Letra:"},
                                               {"SET_PANEL_SETKEY1", "Haga clic aquí para Definir "
                                                                     "la Tecla que suena"}}));
    Program program(folder);
    ApplyLanguageNamed(program, folder, name);
    TFrmSetKey& dialog = *FrmSetKey;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Gives a control's rectangle in the dialog's coordinates. The controls may have different
    // parents, and geometry() counts from the parent, so those rectangles could not be compared
    // with one another.
    const auto place = [&](const QWidget* control) {
        return QRect(control->mapTo(&dialog, QPoint(0, 0)), control->size());
    };
    // A control added to the dialog has to be added here to be checked. FlatPanel1 is left out
    // because it may contain other controls and would then count as overlapping them.
    const QList<QWidget*> controls{
        dialog.LBL_Localiza1, dialog.LBL_Localiza2, dialog.ImgAbreArq,   dialog.Edit_KeyFile,
        dialog.ImgTocaSom,    dialog.LBL_TocaSom,   dialog.LBL_DefineTecla, dialog.PanelTecla,
        dialog.LBL_Code,      dialog.Edit_KeyCode,  dialog.LBL_Key,     dialog.Edit_KeyChar,
        dialog.LBL_Click,     dialog.BtnCriar,      dialog.BtnFechar};
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // A control lies wholly inside the panel or wholly outside it. One that crosses the
        // panel's edge both intersects it and is not contained, and fails.
        QVERIFY2(place(dialog.FlatPanel1).contains(place(controls[i])) ||
                     !place(dialog.FlatPanel1).intersects(place(controls[i])),
                 qPrintable(controls[i]->objectName()));
        // Starting after i compares each pair once and no control with itself: 15 controls make
        // 105 pairs.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QVERIFY2(!place(controls[i]).intersects(place(controls[j])),
                     qPrintable(controls[i]->objectName() + " on " + controls[j]->objectName()));
        }
    }
    for (const platform::PlainLabel* label : dialog.findChildren<platform::PlainLabel*>()) {
        // A label that wraps can have the right width and still lose its last line, so the height
        // is worked out for the width it has. For a label of one line the size hint covers both
        // directions.
        const QSize needed = label->wordWrap()
                                 ? QSize(label->width(), label->heightForWidth(label->width()))
                                 : label->sizeHint();
        QVERIFY2(label->width() >= needed.width() && label->height() >= needed.height(),
                 qPrintable(label->objectName()));
    }

    // Just inside the panel's edge (two bevels of a pixel, the lower right one a pixel in), the
    // next columns on either side show no text.
    const QImage panel = dialog.PanelTecla->grab().toImage();
    // The pixel just inside the top left corner gives the panel's background colour. The pixels
    // below are compared with it, so the test does not depend on the colours in use.
    const QRgb face = panel.pixel(3, 3);
    // Three columns on either side. In a panel 200 pixels wide these are 3 to 5 and 193 to 195. A
    // caption that is too long for the panel would put a differently coloured pixel in one of
    // them.
    for (int x : {3, 4, 5, panel.width() - 7, panel.width() - 6, panel.width() - 5}) {
        for (int y = 3; y < panel.height() - 4; ++y) {
            QVERIFY2(panel.pixel(x, y) == face, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void LanguageTest::qtsOwnDialogsSpeakTheFilesLanguage_data() {
    QTest::addColumn<QString>("name");  // empty: the built-in texts
    QTest::addColumn<QString>("lookIn");
    QTest::newRow("built in") << "" << "Procurar em:";
    QTest::newRow("Portuguese") << "Portugues.ini" << "Procurar em:";
    QTest::newRow("English") << "English.ini" << "Look in:";
    QTest::newRow("Spanish") << "Espanol.ini" << "Ver en:";
}

// The file chooser as the program opens it, after another language was in use: Qt's texts
// change with the language, they do not pile up.
void LanguageTest::qtsOwnDialogsSpeakTheFilesLanguage() {
    QFETCH(QString, name);
    QFETCH(QString, lookIn);
    TempFolder folder;
    Program program(folder);
    // Another language comes first, English before Spanish and Spanish before the others. Qt's
    // texts then have to be exchanged, or removed for the built-in ones, and one that stayed in
    // force would show in the label.
    program.Apply(kLangFolder + (name == "Espanol.ini" ? "English.ini" : "Espanol.ini"));
    // Goes through the setting and not through Apply(), because an empty setting is how the
    // program stands for its built-in texts.
    LanguageFile = name.isEmpty() ? std::string() : kLangFolder + name.toStdString();
    program.ApplySetting();
    // Made after the language was applied, as the dialog takes its label texts when it is set up.
    QFileDialog chooser;
    // The desktop's own file dialog has no Qt label to read, so Qt's is asked for.
    chooser.setOptions(QFileDialog::DontUseNativeDialog);
    const auto* label = chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    // The name of the label comes from inside Qt and could change with it. The check makes that a
    // clear failure instead of a null pointer in the next line.
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), lookIn);
}

void LanguageTest::shippedHelpPagesHaveTheSectionsOfTheBuiltInOne_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("English") << "index-en.html";
    QTest::newRow("Spanish") << "index-es.html";
}

// The sound set-up section that the drummer picture opens, and every other one, under the same
// name in every page; every link within a page reaches a section of it.
void LanguageTest::shippedHelpPagesHaveTheSectionsOfTheBuiltInOne() {
    QFETCH(QString, page);
    // Returns the names of the sections and the targets of the links, both in the order in which
    // they stand in the page. A page that cannot be opened gives two empty lists.
    const auto sectionsAndLinks = [](const QString& name) {
        QFile file(QString::fromStdString(kLangFolder) + "../doc/" + name);
        if (!file.open(QIODevice::ReadOnly)) return std::pair<QStringList, QStringList>();
        const QString html = QString::fromUtf8(file.readAll());
        QStringList sections, links;
        // The raw string has the delimiter "re" because the pattern itself contains a bracket
        // followed by a quotation mark, which would end a plain raw string too early. The first
        // capture is the name between the quotation marks.
        for (const auto& match : QRegularExpression(R"re(id="([^"]+)")re").globalMatch(html)) {
            sections += match.captured(1);
        }
        // The '#' directly after the quotation mark limits this to links within the page; links to
        // other pages and sites are passed over.
        for (const auto& match : QRegularExpression(R"re(href="#([^"]+)")re").globalMatch(html)) {
            links += match.captured(1);
        }
        return std::pair(sections, links);
    };
    const auto [builtInSections, builtInLinks] = sectionsAndLinks("index.html");
    const auto [sections, links] = sectionsAndLinks(page);
    // Also guards the comparisons below: if the pages could not be read, the lists would be empty
    // and equal, and the test would pass without having checked anything.
    QVERIFY(builtInSections.contains(QStringLiteral("som")));
    // The lists are compared with their order, so a translated page has to keep the sequence of
    // the sections and of the links as well as their names.
    QCOMPARE(sections, builtInSections);
    QCOMPARE(links, builtInLinks);
    for (const QString& link : links) QVERIFY2(sections.contains(link), qPrintable(link));
}

// Supplies main() with a QApplication, which the windows need, and runs the private slots in the
// order of their declaration.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
