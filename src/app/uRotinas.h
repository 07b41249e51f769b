#pragma once
// Settings, runtime texts and the shared helpers of the application shell. Everything here is
// process-wide and used on the user-interface thread only.

#include <string>

// TryStrToInt and IsInteger, the rules by which key codes and settings are read.
#include "app/IntegerText.h"

class TIniFile;
struct TKitTexts;

// Fixed names: the key map file in the user's folder, the language files' section and the
// settings file's section.
inline constexpr char KeysFileName[] = "Keys.txt";
inline constexpr char StringsSection[] = "Strings";
inline constexpr char ConfigSection[] = "Config";

// The settings: the language file last applied and the folder of the last picked sound file
// (with its trailing '/'); empty when none.
extern std::string LanguageFile;
extern std::string OpenWaveDir;

// The recording settings: the recordings folder (empty: the desktop's music folder, see
// record/RecordFolder.h), the file type of a take ("FLAC" or "WAV") and the minutes of the
// retro span (0 to 60, 0: none kept). Only the folder is written back, and only once chosen.
extern std::string RecordDir;
extern std::string RecordFormat;
extern int RetroMinutes;

// Whether a key held down plays again at each of the keyboard's repeats (off: a held key is
// one strike), and the description of the output device chosen in the menu (empty: the
// system's default). Written back only once they differ from their defaults.
extern bool RepeatHeldKey;
extern std::string OutputDevice;
// The MIDI sources the pads listen to, as platform::MidiSourceChoice keeps them: empty for
// every source (the default, written back only once changed), "-" for none, else one source's
// description.
extern std::string MidiInput;

// The folder of the program's own data (lang/, doc/, kit/), which relative key map paths start
// from, and the folder of the user's files (Keys.txt, the settings file), each with its
// trailing '/'. Both are the program's folder unless it is installed or may not be written
// (platform/system/ProgramFolders.h). Set when the main window is created.
extern std::string AppPath;
extern std::string UserPath;

// The interface texts that the code itself shows; a language file can replace them.
extern std::string STR_OPEN_ALLFILES;
extern std::string SET_SETKEY;
extern std::string STR_CREATING_CHANNEL;
extern std::string STR_DEFINE_KEY;
extern std::string STR_ERROR;
extern std::string STR_FILE_NOTFOUND;
extern std::string SET_PANEL_SETKEY1;
extern std::string SET_PANEL_SETKEY2;
extern std::string REC_START;
extern std::string REC_STOP;
extern std::string REC_CANNOT_WRITE;
extern std::string REC_LOST;
extern std::string REC_DECIMAL_POINT;
extern std::string REC_NO_SOUND;
extern std::string STR_CANNOT_OPEN;
extern std::string REC_SAVED;
extern std::string REC_OPEN_FOLDER;
// Why a file the program reads (key map, settings, language, kit) is refused unread.
extern std::string STR_FILE_NOT_REGULAR;
extern std::string STR_FILE_TOO_LARGE;
// The texts of opening a kit (app/KitTexts.h).
extern TKitTexts KitTexts;

// REC_LOST for a recording that lost `seconds`: the seconds with one decimal, written with
// REC_DECIMAL_POINT ("A gravação perdeu 0,4 s: ...").
std::string RecordLossText(double seconds);

// The settings file: the executable's name with the extension ".ini", in the folder of the
// user's files. Its name is in lower case unless only a file with the executable's own letter
// case exists, so reading and writing reach the same file on a case-sensitive file system.
std::string SettingsFileName();

// Reads the settings, then the runtime texts from the language file they name. Without a
// settings file (a first start) the language file is the shipped one of the desktop's
// language, if any (app/ShippedLanguages.h).
void LoadSettings();

// Writes both settings. Raises the INI layer's error when the file cannot be written.
void SaveSettings();

// Sets every runtime text from the section Strings of `languageFile`, each text's default
// where a key is missing, and hands the file refusal texts to the file reader.
void ReadRuntimeTexts(const TIniFile& languageFile);

// `text` in upper or lower case by the rules of the system's locale. Bytes that are not UTF-8
// are kept, only their ASCII letters changing case, so no path is lost in the conversion.
std::string LocaleUpperCase(const std::string& text);
std::string LocaleLowerCase(const std::string& text);
