// The first start of an installed copy: the user's folder is made with a key map bound to the
// installed kit, the settings go there too, and nothing is written under the installation. A
// folder that cannot be made or written is named and the kit still plays; an unreadable key map
// there is moved aside, never overwritten.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/KeyMap.h"
#include "app/UserFolder.h"
#include "app/uRotinas.h"
#include "platform/system/ExeName.h"
#include "platform/system/ProgramFolders.h"
#include "platform/system/SysUtils.h"
#include "support/as_nobody.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kDefaultKeys[] = "32;kit/kick.wav\r\n68;kit/snare.wav\r\n";

// <root>/usr/bin/batukey with its data in <root>/usr/share/batukey/ and the user's
// configuration folder at <root>/config/.
class InstalledCopy : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root.File("usr/bin"));
        fs::create_directories(root.File("usr/share/batukey/kit"));
        root.Write("usr/share/batukey/Keys.default.txt", kDefaultKeys);
        platform::OverrideExeName(root.File("usr/bin/batukey"));
    }
    void TearDown() override { platform::OverrideExeName(""); }

    // Every file under the installation, as a set of paths.
    std::vector<std::string> InstalledFiles() const { return FilesUnder("usr"); }

    std::vector<std::string> FilesUnder(const std::string& folder) const {
        std::vector<std::string> files;
        if (!fs::is_directory(root.File(folder))) {
            if (root.Exists(folder)) files.push_back(root.File(folder));
            return files;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root.File(folder))) {
            files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The start's steps on the user's files: the folder prepared (the error it raises, if any),
    // then the key map loaded as the main window loads it.
    std::string PrepareAndLoadKeys() const {
        std::string error;
        try {
            PrepareUserFolder();
        } catch (const Exception& raised) {
            error = raised.Message();
        }
        const platform::ProgramFolders folders = platform::FindProgramFolders();
        AppPath = folders.data;
        UserPath = folders.user;
        keyMap = TStringList();
        try {
            LoadKeyMap(keyMap);
        } catch (const Exception& raised) {
            error += raised.Message();
        }
        return error;
    }

    // The tests that run as nobody need to reach every folder of the test's own.
    void OpenToNobody() const { ::chmod(root.Path().c_str(), 0755); }

    TempFolder root;
    ScopedVariable config{"XDG_CONFIG_HOME", root.File("config")};
    // The key map as the last load left it.
    mutable TStringList keyMap;
};

TEST_F(InstalledCopy, FirstStartWritesDefaultKeyMapBoundToInstalledKit) {
    const std::vector<std::string> installed = InstalledFiles();
    PrepareUserFolder();
    EXPECT_EQ(root.Read("config/batukey/Keys.txt"), kDefaultKeys);

    AppPath = root.File("usr/share/batukey/");
    UserPath = root.File("config/batukey/");
    LoadKeyMap(keyMap);
    ASSERT_EQ(keyMap.Count(), 2);
    EXPECT_EQ(ResolveKeyPath(std::string(KeyPathText(keyMap[0]))),
              root.File("usr/share/batukey/kit/kick.wav"));

    EXPECT_EQ(SettingsFileName(), root.File("config/batukey/batukey.ini"));
    SaveSettings();
    EXPECT_TRUE(root.Exists("config/batukey/batukey.ini"));
    EXPECT_EQ(InstalledFiles(), installed);
}

// The user's key map, even an empty or unreadable one, is never replaced by the default.
TEST_F(InstalledCopy, LaterStartsKeepTheUsersKeyMap) {
    const struct {
        const char* what;
        void (*make)(const TempFolder&);
    } cases[] = {
        {"own bindings",
         [](const TempFolder& f) { f.Write("config/batukey/Keys.txt", "65;/a.wav\r\n"); }},
        {"no bindings", [](const TempFolder& f) { f.Write("config/batukey/Keys.txt", ""); }},
        {"unreadable",
         [](const TempFolder& f) { fs::create_directory(f.File("config/batukey/Keys.txt")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root.File("config"));
        fs::create_directories(root.File("config/batukey"));
        c.make(root);
        const auto before = fs::last_write_time(root.File("config/batukey/Keys.txt"));
        const bool wasFolder = fs::is_directory(root.File("config/batukey/Keys.txt"));
        PrepareUserFolder();
        EXPECT_EQ(fs::last_write_time(root.File("config/batukey/Keys.txt")), before);
        if (!wasFolder) EXPECT_NE(root.Read("config/batukey/Keys.txt"), kDefaultKeys);
    }
}

TEST_F(InstalledCopy, ConfigFolderThatCannotBeMadeIsNamed) {
    root.Write("config", "a file where the folder should be");
    try {
        PrepareUserFolder();
        FAIL() << "no error raised";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(root.File("config/batukey/")), std::string::npos)
            << error.Message();
    }
}

// Run as nobody, for whom a folder of root's refuses writing. The default key map plays from
// memory unless the user's own is there; nothing is written anywhere.
TEST_F(InstalledCopy, ConfigFolderThatCannotBeMadeOrWrittenIsNamedAndTheKitPlays) {
    const struct {
        const char* what;
        void (*make)(const TempFolder&);
        const char* keys;  // the key map that plays
    } cases[] = {
        {"a file in the way", [](const TempFolder& f) { f.Write("config", "a file"); },
         kDefaultKeys},
        {"its parent refuses writing",
         [](const TempFolder& f) {
             fs::create_directories(f.File("config"));
             ::chmod(f.File("config").c_str(), 0555);
         },
         kDefaultKeys},
        {"it refuses writing",
         [](const TempFolder& f) {
             fs::create_directories(f.File("config/batukey"));
             ::chmod(f.File("config/batukey").c_str(), 0555);
         },
         kDefaultKeys},
        {"it refuses writing, the user's key map there",
         [](const TempFolder& f) {
             fs::create_directories(f.File("config/batukey"));
             f.Write("config/batukey/Keys.txt", "65;/own.wav\r\n");
             ::chmod(f.File("config/batukey").c_str(), 0555);
         },
         "65;/own.wav\r\n"},
    };
    OpenToNobody();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root.File("config"));
        c.make(root);
        const std::vector<std::string> config = FilesUnder("config");
        const std::vector<std::string> installed = InstalledFiles();
        const std::string folder = root.File("config/batukey/");
        const std::string keys = c.keys;
        const int result = RunAsNobody([this, &folder, &keys] {
            const std::string error = PrepareAndLoadKeys();
            if (error.find("\"" + folder + "\"") == std::string::npos) return 1;
            return keyMap.Text() == keys ? 0 : 2;
        });
        EXPECT_EQ(result, 0) << "1: error does not name the folder, 2: another key map";
        EXPECT_EQ(FilesUnder("config"), config);
        EXPECT_EQ(InstalledFiles(), installed);
    }
}

// Run as nobody, for whom a file of root's with no permissions cannot be read.
TEST_F(InstalledCopy, UnreadableKeyMapIsMovedAsideNeverOverwritten) {
    const struct {
        const char* what;
        mode_t folderMode;
        const char* keysAfter;  // Keys.txt after the save; the .bak holds the unreadable one
        const char* backupAfter;
    } cases[] = {
        {"writable folder", 0777, "65;/new.wav\r\n", "68;/mine.wav\r\n"},
        {"folder that refuses writing", 0555, "68;/mine.wav\r\n", nullptr},
    };
    OpenToNobody();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root.File("config"));
        fs::create_directories(root.File("config/batukey"));
        root.Write("config/batukey/Keys.txt", "68;/mine.wav\r\n");
        ::chmod(root.File("config/batukey/Keys.txt").c_str(), 0);
        ::chmod(root.File("config/batukey").c_str(), c.folderMode);
        const std::string backup = root.File("config/batukey/Keys.txt.bak");
        const int result = RunAsNobody([this, &backup] {
            if (PrepareAndLoadKeys().find(backup) == std::string::npos) return 1;
            if (keyMap.Count() != 0) return 2;
            keyMap.Add("65;/new.wav");
            try {
                SaveKeyMap(keyMap);
            } catch (const Exception&) {
                return 3;
            }
            return 0;
        });
        EXPECT_EQ(result, c.backupAfter ? 0 : 3)
            << "1: error does not name the backup, 2: a key map was loaded, 3: save failed";
        EXPECT_EQ(root.Read("config/batukey/Keys.txt"), c.keysAfter);
        EXPECT_EQ(root.Exists("config/batukey/Keys.txt.bak"), c.backupAfter != nullptr);
        if (c.backupAfter) EXPECT_EQ(root.Read("config/batukey/Keys.txt.bak"), c.backupAfter);
    }
}

// A build or a portable copy keeps its files beside itself: no configuration folder is made.
TEST(PortableCopy, FirstStartMakesNoConfigFolder) {
    TempFolder root;
    ScopedVariable config("XDG_CONFIG_HOME", root.File("config"));
    fs::create_directories(root.File("portable"));
    platform::OverrideExeName(root.File("portable/batukey"));
    PrepareUserFolder();
    EXPECT_EQ(SettingsFileName(), root.File("portable/batukey.ini"));
    platform::OverrideExeName("");
    EXPECT_FALSE(root.Exists("config"));
}

}  // namespace
