// The settings file, its name, and the runtime texts read at start.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/uRotinas.h"
#include "platform/system/ExeName.h"
#include "platform/system/SysUtils.h"
#include "platform/text/IniFile.h"
#include "support/hostile_file.h"
#include "support/temp_folder.h"

namespace {

// A program placed in a fresh folder of its own.
class Settings : public testing::Test {
  protected:
    // The settings file's name is derived from the program's path, so each test first points that
    // path into its own folder.
    void SetUp() override { PlaceProgram("batukey"); }
    // The override belongs to the whole process, not to this fixture, and would carry into the
    // next test if left set.
    void TearDown() override { platform::OverrideExeName(""); }

    // Sets the name alone; no program file is created, and the folder part need not exist.
    void PlaceProgram(const std::string& exeName) {
        platform::OverrideExeName(folder.File(exeName));
    }

    // The order must match portugueseDefaults, since the two lists are compared element by
    // element.
    std::vector<std::string> RuntimeTexts() const {
        return {STR_OPEN_ALLFILES, SET_SETKEY,        STR_CREATING_CHANNEL, STR_DEFINE_KEY,
                STR_ERROR,         STR_FILE_NOTFOUND, SET_PANEL_SETKEY1,    SET_PANEL_SETKEY2};
    }

    const std::vector<std::string> portugueseDefaults = {"Todos",
                                                         "Definir Teclas",
                                                         "Criando canal...",
                                                         "Defina uma tecla!",
                                                         "Erro",
                                                         "Arquivo não encontrado",
                                                         "Clique para Definir a Tecla",
                                                         "Pressione uma Tecla"};

    TempFolder folder;
};

TEST_F(Settings, FirstRunGivesDefaultsAndSaveCreatesConfig) {
    // The settings are globals that outlive a test. Stale values show that loading resets them
    // even when there is no file.
    LanguageFile = OpenWaveDir = "stale";
    LoadSettings();
    EXPECT_EQ(LanguageFile, "");
    EXPECT_EQ(OpenWaveDir, "");
    EXPECT_EQ(RuntimeTexts(), portugueseDefaults);

    SaveSettings();
    // A save writes these two keys even when they are empty. The recording settings are not
    // written while they have their defaults.
    EXPECT_EQ(folder.Read("batukey.ini"), "[Config]\r\nLanguageFile=\r\nOpenWaveDir=\r\n");
}

TEST_F(Settings, LanguageFileReplacesOnlyItsTexts) {
    // The key is in lower case with blanks around its value, so this also checks that case is
    // ignored and blanks are trimmed.
    folder.Write("lang.ini", "[Strings]\r\nstr_error = Error \r\n");
    folder.Write("batukey.ini", "[Config]\r\nLanguageFile=" + folder.File("lang.ini") +
                                    "\r\nOpenWaveDir=/sons/\r\n");
    LoadSettings();
    EXPECT_EQ(OpenWaveDir, "/sons/");
    std::vector<std::string> expected = portugueseDefaults;
    // Index 4 is STR_ERROR in the order of RuntimeTexts; the other seven texts must keep their
    // defaults.
    expected[4] = "Error";
    EXPECT_EQ(RuntimeTexts(), expected);
}

TEST_F(Settings, MissingLanguageFileGivesDefaults) {
    folder.Write("batukey.ini", "[Config]\r\nLanguageFile=" + folder.File("deleted.ini") + "\r\n");
    LoadSettings();
    // The chosen path is kept although the file is gone, so a later save does not wipe the user's
    // choice.
    EXPECT_EQ(LanguageFile, folder.File("deleted.ini"));
    EXPECT_EQ(RuntimeTexts(), portugueseDefaults);
}

// As an unreadable language file: every text keeps its default, and the start goes on.
TEST_F(Settings, LanguageFileThatIsNoReadableTextGivesDefaults) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.label);
        TempFolder languages;
        const HostileFile file(languages.File("lang.ini"), c.kind);
        // Rewritten for each case, because each hostile file lives in a new folder and the setting
        // holds its full path.
        folder.Write("batukey.ini", "[Config]\r\nLanguageFile=" + languages.File("lang.ini") + "\r\n");
        LoadSettings();
        EXPECT_EQ(LanguageFile, languages.File("lang.ini"));
        EXPECT_EQ(RuntimeTexts(), portugueseDefaults);
    }
}

// As an unreadable settings file: defaults at start, and at close an error naming the file
// and the reason instead of a new file in its place.
TEST_F(Settings, SettingsFileThatIsNoReadableTextIsNeverReplaced) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.label);
        TempFolder program;
        // Moves the program to this case's folder, replacing the path SetUp gave; TearDown clears
        // it as usual.
        platform::OverrideExeName(program.File("batukey"));
        const HostileFile file(program.File("batukey.ini"), c.kind);
        // symlink_status looks at the entry itself and does not follow a link. With status, a link
        // replaced by a plain file could pass as unchanged.
        const auto kind = std::filesystem::symlink_status(program.File("batukey.ini")).type();
        // Loading must not raise here: an unreadable file counts as defaults at start, and the
        // error is held back until the save.
        LoadSettings();
        EXPECT_EQ(LanguageFile, "");
        EXPECT_EQ(RuntimeTexts(), portugueseDefaults);
        try {
            SaveSettings();
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(program.File("batukey.ini")), std::string::npos);
            // The reason is expected in Portuguese, matching the default texts just checked.
            EXPECT_NE(error.Message().find(c.portugueseReason), std::string::npos)
                << error.Message();
        }
        EXPECT_EQ(std::filesystem::symlink_status(program.File("batukey.ini")).type(), kind);
    }
}

TEST_F(Settings, SaveKeepsOtherLines) {
    folder.Write("batukey.ini", "; mine\r\n[Config]\r\nOpenWaveDir=/old/\r\nExtra=1\r\n");
    LoadSettings();
    OpenWaveDir = "/new/";
    SaveSettings();
    // OpenWaveDir is replaced where it stood. LanguageFile was missing, so it goes at the end of
    // the section, after the Extra line that the settings do not know.
    EXPECT_EQ(folder.Read("batukey.ini"),
              "; mine\r\n[Config]\r\nOpenWaveDir=/new/\r\nExtra=1\r\nLanguageFile=\r\n");
}

TEST_F(Settings, RecordingSettingsHaveDefaultsAndBounds) {
    const struct {
        const char* config;
        const char* recordDir;
        const char* recordFormat;
        int retroMinutes;
    } cases[] = {
        {"", "", "FLAC", 5},
        {"RecordDir=/takes\r\nRecordFormat=WAV\r\nRetroMinutes=0\r\n", "/takes", "WAV", 0},
        {"RetroMinutes=12\r\n", "", "FLAC", 12},
        {"RetroMinutes=999\r\n", "", "FLAC", 60},
        {"RetroMinutes=-3\r\n", "", "FLAC", 0},
        {"RetroMinutes=many\r\n", "", "FLAC", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        folder.Write("batukey.ini", std::string("[Config]\r\n") + c.config);
        // The rows share the globals, so each load must also clear what the last one set: "/takes"
        // from the second row has to be empty again in the third.
        LoadSettings();
        EXPECT_EQ(RecordDir, c.recordDir);
        EXPECT_EQ(RecordFormat, c.recordFormat);
        EXPECT_EQ(RetroMinutes, c.retroMinutes);
    }
}

TEST_F(Settings, ChosenRecordingsFolderIsSaved) {
    LoadSettings();
    RecordDir = "/home/me/Takes";
    SaveSettings();
    // RecordDir is written once it has a value, while the format and the minutes, still at their
    // defaults, add no line.
    EXPECT_EQ(folder.Read("batukey.ini"),
              "[Config]\r\nLanguageFile=\r\nOpenWaveDir=\r\nRecordDir=/home/me/Takes\r\n");
    // Loading is what resets this global, so a later test that saves without loading would
    // otherwise write this folder.
    RecordDir.clear();
}

TEST_F(Settings, LostRecordingIsToldInTheLanguagesNumbers) {
    const struct {
        const char* languageFile;
        double seconds;
        const char* expected;
    } cases[] = {
        {"", 0.4, "A gravação perdeu 0,4 s: o disco não acompanhou."},
        {"English.ini", 0.4, "The recording lost 0.4 s: the disk did not keep up."},
        {"Espanol.ini", 12.0, "La grabación perdió 12,0 s: el disco no dio abasto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languageFile);
        // Tests the first character: an empty name stays an empty path, for which the Portuguese
        // texts are expected, and the others are taken from the language folder.
        const std::string path =
            *c.languageFile ? std::string(BATUKEY_LANG_DIR) + c.languageFile : "";
        ReadRuntimeTexts(TIniFile(path));
        // One decimal is shown even for a whole number, and its separator follows the language
        // file: 0.4 becomes "0,4" in Portuguese and "0.4" in English, and 12.0 becomes "12,0" in
        // Spanish.
        EXPECT_EQ(RecordLossText(c.seconds), c.expected);
    }
    // The last row leaves the Spanish texts in the globals; this puts the defaults back for the
    // tests that follow.
    ReadRuntimeTexts(TIniFile(""));
}

TEST_F(Settings, FileNameReachesOneFileWhateverTheCase) {
    const struct {
        const char* exe;
        std::vector<std::string> existing;
        const char* expected;
    } cases[] = {
        {"Batukey", {}, "batukey.ini"},
        {"Batukey", {"Batukey.ini"}, "Batukey.ini"},
        {"Batukey", {"batukey.ini"}, "batukey.ini"},
        {"Batukey", {"Batukey.ini", "batukey.ini"}, "batukey.ini"},
        {"Batukey.bin", {}, "batukey.ini"},
        {"Sub Folder/BATUKEY", {}, "Sub Folder/batukey.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        TempFolder programFolder;
        std::filesystem::create_directory(programFolder.File("Sub Folder"));
        // The files are empty, as the choice depends on which names exist and not on what they
        // hold.
        for (const std::string& name : c.existing) programFolder.Write(name, "");
        platform::OverrideExeName(programFolder.File(c.exe));
        EXPECT_EQ(SettingsFileName(), programFolder.File(c.expected));
    }
}

TEST_F(Settings, SaveFailureNamesFile) {
    // Replaces the path from SetUp with one in a folder that does not exist, so the save cannot
    // create its file.
    PlaceProgram("missing folder/batukey");
    try {
        SaveSettings();
        FAIL() << "no error raised";
    } catch (const Exception& error) {
        // The whole path is looked for, so the user can tell from the message which folder is at
        // fault.
        EXPECT_NE(error.Message().find(folder.File("missing folder/batukey.ini")),
                  std::string::npos)
            << error.Message();
    }
}

}  // namespace
