// The first start of an installed copy: the user's folder is made with a key map bound to the
// installed kit, the settings go there too, and nothing is written under the installation.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/KeyMap.h"
#include "app/UserFolder.h"
#include "app/uRotinas.h"
#include "platform/system/ExeName.h"
#include "platform/system/SysUtils.h"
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
    std::vector<std::string> InstalledFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root.File("usr"))) {
            files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    TempFolder root;
    ScopedVariable config{"XDG_CONFIG_HOME", root.File("config")};
};

TEST_F(InstalledCopy, FirstStartWritesDefaultKeyMapBoundToInstalledKit) {
    const std::vector<std::string> installed = InstalledFiles();
    PrepareUserFolder();
    EXPECT_EQ(root.Read("config/batukey/Keys.txt"), kDefaultKeys);

    AppPath = root.File("usr/share/batukey/");
    UserPath = root.File("config/batukey/");
    KeyList = std::make_unique<TStringList>();
    LoadKeyMap();
    ASSERT_EQ(KeyList->Count(), 2);
    EXPECT_EQ(ResolveKeyPath(std::string(KeyPathText((*KeyList)[0]))),
              root.File("usr/share/batukey/kit/kick.wav"));
    KeyList.reset();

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
