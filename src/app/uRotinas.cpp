/*
 * Keeps the settings and interface texts in process-wide variables and moves them between memory
 * and INI files. LoadSettings comes first: the language file name it obtains decides where
 * ReadRuntimeTexts takes the texts from. The table's texts are empty until then, since their
 * defaults stand in the table and not in the variables. SaveSettings writes part of the settings
 * back, finding its file through SettingsFileName as LoadSettings does.
 */
#include "app/uRotinas.h"

#include <QString>
#include <algorithm>
#include <array>
#include <filesystem>

#include "app/KitTexts.h"
#include "app/PadTexts.h"
#include "app/ShippedLanguages.h"
#include "platform/system/ExeName.h"
#include "platform/system/ProgramFolders.h"
#include "platform/text/Cp1252.h"
#include "platform/text/FileBytes.h"
#include "platform/text/IniFile.h"

std::string LanguageFile;
std::string OpenWaveDir;
std::string RecordDir;
std::string RecordFormat;
// The same value as kDefaultRetroMinutes below; the two must change together.
int RetroMinutes = 5;
bool RepeatHeldKey = false;
std::string OutputDevice;
std::string MidiInput;
std::string AppPath;
std::string UserPath;

std::string STR_OPEN_ALLFILES;
std::string SET_SETKEY;
std::string STR_CREATING_CHANNEL;
std::string STR_DEFINE_KEY;
std::string STR_ERROR;
std::string STR_FILE_NOTFOUND;
std::string SET_PANEL_SETKEY1;
std::string SET_PANEL_SETKEY2;
std::string REC_START;
std::string REC_STOP;
std::string REC_CANNOT_WRITE;
std::string REC_LOST;
std::string REC_DECIMAL_POINT;
std::string REC_NO_SOUND;
std::string STR_CANNOT_OPEN;
std::string REC_SAVED;
std::string REC_OPEN_FOLDER;
std::string STR_FILE_NOT_REGULAR;
std::string STR_FILE_TOO_LARGE;
TKitTexts KitTexts;

namespace {

struct RuntimeText {
    const char* key;
    std::string* value;
    const char* defaultValue;
};

// In the order they are read.
const std::array<RuntimeText, 19> kRuntimeTexts = {{
    {"STR_OPEN_ALLFILES", &STR_OPEN_ALLFILES, "Todos"},
    {"SET_SETKEY", &SET_SETKEY, "Definir Teclas"},
    {"STR_CREATING_CHANNEL", &STR_CREATING_CHANNEL, "Criando canal..."},
    {"STR_DEFINE_KEY", &STR_DEFINE_KEY, "Defina uma tecla!"},
    {"STR_ERROR", &STR_ERROR, "Erro"},
    {"STR_FILE_NOTFOUND", &STR_FILE_NOTFOUND, "Arquivo não encontrado"},
    {"SET_PANEL_SETKEY1", &SET_PANEL_SETKEY1, "Clique para Definir a Tecla"},
    {"SET_PANEL_SETKEY2", &SET_PANEL_SETKEY2, "Pressione uma Tecla"},
    {"REC_START", &REC_START, "Gravar"},
    {"REC_STOP", &REC_STOP, "Parar gravação"},
    {"REC_CANNOT_WRITE", &REC_CANNOT_WRITE,
     "A gravação parou: não foi possível gravar na pasta de gravações"},
    {"REC_LOST", &REC_LOST, "A gravação perdeu %1 s: o disco não acompanhou."},
    {"REC_DECIMAL_POINT", &REC_DECIMAL_POINT, ","},
    {"REC_NO_SOUND", &REC_NO_SOUND, "Não houve som nos últimos minutos."},
    {"STR_CANNOT_OPEN", &STR_CANNOT_OPEN, "O sistema não tem um programa para abrir"},
    {"REC_SAVED", &REC_SAVED, "Gravação salva em"},
    {"REC_OPEN_FOLDER", &REC_OPEN_FOLDER, "Abrir pasta"},
    {"STR_FILE_NOT_REGULAR", &STR_FILE_NOT_REGULAR, "não é um arquivo comum"},
    {"STR_FILE_TOO_LARGE", &STR_FILE_TOO_LARGE, "maior que 16 MB"},
}};

// These names stand in users' settings files: after a renaming, the old line is no longer read and
// the setting falls back to its default.
constexpr char kLanguageFileKey[] = "LanguageFile";
constexpr char kOpenWaveDirKey[] = "OpenWaveDir";
constexpr char kRecordDirKey[] = "RecordDir";
constexpr char kRecordFormatKey[] = "RecordFormat";
constexpr char kRetroMinutesKey[] = "RetroMinutes";
constexpr char kRepeatHeldKeyKey[] = "RepeatHeldKey";
constexpr char kOutputDeviceKey[] = "OutputDevice";
constexpr char kMidiInputKey[] = "MidiInput";
constexpr int kDefaultRetroMinutes = 5;
constexpr int kMaxRetroMinutes = 60;

// The UTF-8 check comes first because QString::fromStdString replaces invalid bytes, and a path so
// changed would no longer name its file.
std::string ChangeCase(const std::string& text, bool upper) {
    if (platform::IsValidUtf8(text)) {
        const QString unicode = QString::fromStdString(text);
        return (upper ? unicode.toUpper() : unicode.toLower()).toStdString();
    }
    // Bytes outside the ASCII letters fail both range tests: in upper case 0xE7 0x61 becomes 0xE7
    // 0x41.
    std::string bytes = text;
    for (char& c : bytes) {
        if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return bytes;
}

// Looks at a link itself, so a settings link whose target is gone still counts as a file and the
// start is not taken for a first one.
bool SettingsFileExists(const std::string& fileName) {
    std::error_code ignored;  // a name that cannot be looked at counts as absent
    return std::filesystem::exists(std::filesystem::symlink_status(fileName, ignored));
}

// A setting the user may never have touched is written once it differs from its default, or
// when the file holds another value to replace; an untouched setting adds no line.
void WriteChosen(TIniFile& settings, const char* key, const std::string& value,
                 const std::string& defaultValue) {
    // The second test catches a return to the default: with "1" in the file and "0" now chosen,
    // the first test fails but the file's "1" differs, so "0" is written.
    if (value != defaultValue || settings.ReadString(ConfigSection, key, defaultValue) != value) {
        settings.WriteString(ConfigSection, key, value);
    }
}

}  // namespace

// Looks at the disk anew on each call. For an executable Batukey, Batukey.ini is chosen only when
// batukey.ini is absent; with both or neither, the answer is batukey.ini. The folder does not come
// from UserPath, which is still unset when main calls LoadSettings.
std::string SettingsFileName() {
    const std::filesystem::path exactCase =
        platform::FindProgramFolders().user /
        std::filesystem::path(platform::ExeName()).filename().replace_extension(".ini");
    // Only the file name is lowered; the folder must keep its case to be found.
    const std::filesystem::path lowerCase =
        exactCase.parent_path() / LocaleLowerCase(exactCase.filename().string());
    std::error_code ignored;  // a name that cannot be looked at counts as absent
    const bool onlyExactCaseExists =
        !std::filesystem::exists(lowerCase, ignored) && std::filesystem::exists(exactCase, ignored);
    return (onlyExactCaseExists ? exactCase : lowerCase).string();
}

// LanguageFile must be set before the last step, which opens it. If an exception ends the load,
// main reports it and goes on with the settings and texts not yet reached as they were.
void LoadSettings() {
    const std::string fileName = SettingsFileName();
    const TIniFile settings(fileName);
    // A first start speaks the desktop's language; once a settings file exists it decides, even
    // when it names no language file.
    LanguageFile = SettingsFileExists(fileName)
                       ? settings.ReadString(ConfigSection, kLanguageFileKey, "")
                       : DesktopLanguageFile(platform::FindProgramFolders().data);
    OpenWaveDir = settings.ReadString(ConfigSection, kOpenWaveDirKey, "");
    RecordDir = settings.ReadString(ConfigSection, kRecordDirKey, "");
    RecordFormat = settings.ReadString(ConfigSection, kRecordFormatKey, "FLAC");
    // A 90 is held to 60 and a -3 to 0, while text that is no integer gives 5.
    RetroMinutes = std::clamp(TryStrToInt(settings.ReadString(ConfigSection, kRetroMinutesKey, ""))
                                  .value_or(kDefaultRetroMinutes),
                              0, kMaxRetroMinutes);
    RepeatHeldKey =
        TryStrToInt(settings.ReadString(ConfigSection, kRepeatHeldKeyKey, "")).value_or(0) != 0;
    OutputDevice = settings.ReadString(ConfigSection, kOutputDeviceKey, "");
    MidiInput = settings.ReadString(ConfigSection, kMidiInputKey, "");
    ReadRuntimeTexts(TIniFile(LanguageFile));
}

void SaveSettings() {
    TIniFile settings(SettingsFileName());
    settings.WriteString(ConfigSection, kLanguageFileKey, LanguageFile);
    settings.WriteString(ConfigSection, kOpenWaveDirKey, OpenWaveDir);
    if (!RecordDir.empty()) settings.WriteString(ConfigSection, kRecordDirKey, RecordDir);
    // The defaults given here must match the fallbacks in LoadSettings; otherwise a value left out
    // as the default would be read back as another.
    WriteChosen(settings, kRepeatHeldKeyKey, RepeatHeldKey ? "1" : "0", "0");
    WriteChosen(settings, kOutputDeviceKey, OutputDevice, "");
    WriteChosen(settings, kMidiInputKey, MidiInput, "");
}

std::string RecordLossText(double seconds) {
    // QString::number writes a point whatever the locale, so there is one to replace: 12.34 gives
    // "12.3", then "12,3" with a comma as REC_DECIMAL_POINT.
    const QString number =
        QString::number(seconds, 'f', 1)
            .replace(QLatin1Char('.'), QString::fromStdString(REC_DECIMAL_POINT));
    return QString::fromStdString(REC_LOST).replace(QLatin1String("%1"), number).toStdString();
}

// Assigns every table entry even when its key is missing, so a change of language leaves no table
// text of the former one behind.
void ReadRuntimeTexts(const TIniFile& languageFile) {
    for (const RuntimeText& text : kRuntimeTexts) {
        *text.value = languageFile.ReadString(StringsSection, text.key, text.defaultValue);
    }
    // Has to follow the loop, which fills both strings; earlier, the former language's texts would
    // be handed over.
    platform::SetFileRefusalTexts({STR_FILE_NOT_REGULAR, STR_FILE_TOO_LARGE});
    KitTexts = ReadKitTexts(languageFile);
    ReadPadTexts(languageFile);
}

std::string LocaleUpperCase(const std::string& text) {
    return ChangeCase(text, true);
}

std::string LocaleLowerCase(const std::string& text) {
    return ChangeCase(text, false);
}
