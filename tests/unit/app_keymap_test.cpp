// The key map: how a key code finds its line and a line its channel, and Keys.txt on disk.

#include "app/KeyMap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/KeyLineIndex.h"
#include "app/uRotinas.h"
#include "platform/system/SysUtils.h"
#include "support/hostile_file.h"
#include "support/temp_folder.h"

namespace {

TStringList ListOf(const std::vector<std::string>& lines) {
    TStringList list;
    for (const std::string& line : lines) list.Add(line);
    return list;
}

// A key map, the key looked for, and the line expected to answer. `upperPath` is compared only
// when a line is expected.
struct LookupCase {
    const char* name;
    std::vector<std::string> lines;
    std::uint16_t keyCode;
    int index;  // -1: no line
    std::string upperPath;
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyLookup : public testing::TestWithParam<LookupCase> {};

// The scan of the lines and the index built from them give the same answers.
TEST_P(KeyLookup, FindsFirstLineWithCode) {
    const LookupCase& c = GetParam();
    const TStringList keys = ListOf(c.lines);
    // Both ways of looking up run on the same lines, each paired with a name that the trace
    // prints, so a failure tells which of the two went wrong.
    for (const auto& [how, found] : {std::pair{"scan", FindKeyLine(keys, c.keyCode)},
                                     std::pair{"index", TKeyLineIndex(keys).Find(c.keyCode)}}) {
        SCOPED_TRACE(how);
        if (c.index < 0) {
            EXPECT_FALSE(found) << "found line " << found->index;
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->index, c.index);
            EXPECT_EQ(found->upperPath, c.upperPath);
        }
    }
}

// The code is compared as a whole integer, never cut to 16 bits: 65601 is 65536 + 65 and must not
// match 65, and $FFFFFFFF reads as -1. A line without a semicolon has no code, so "65" alone is
// passed over. An empty path still counts as found. Some letters are written as \x61 and the like
// because a plain "a" after \xA7 would be read as another digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeyLookup,
    testing::Values(
        LookupCase{"Decimal", {"66;b.wav", "65;/sons/a.wav"}, 65, 1, "/SONS/A.WAV"},
        LookupCase{"LeadingZeros", {"065;a.wav"}, 65, 0, "A.WAV"},
        LookupCase{"Dollar", {"$41;a.wav"}, 65, 0, "A.WAV"},
        LookupCase{"ZeroXLowerCase", {"0x41;a.wav"}, 65, 0, "A.WAV"},
        LookupCase{"LeadingSpaces", {"  65;a.wav"}, 65, 0, "A.WAV"},
        LookupCase{"SpaceAfterCode", {"65 ;a.wav"}, 65, -1, ""},
        LookupCase{"FirstOfDuplicates", {"65;first.wav", "65;second.wav"}, 65, 0, "FIRST.WAV"},
        LookupCase{"NoSemicolon", {"65", "65;a.wav"}, 65, 1, "A.WAV"},
        LookupCase{"SecondSemicolonInPath", {"65;a;b.wav"}, 65, 0, "A;B.WAV"},
        LookupCase{"EmptyPath", {"65;"}, 65, 0, ""},
        LookupCase{"EmptyLineSkipped", {"", "65;a.wav"}, 65, 1, "A.WAV"},
        LookupCase{"PathUpperCasedByLocale",
                   {"65;/m\xC3\xBAsica/ca\xC3\xA7\x61.wav"},
                   65,
                   0,
                   "/M\xC3\x9AS\x49\x43\x41/CA\xC3\x87\x41.WAV"},
        LookupCase{"PathNotUtf8KeepsBytes", {"65;m\xFAsica.wav"}, 65, 0, "M\xFASICA.WAV"},
        LookupCase{"NegativeNeverMatches", {"-65;a.wav", "$FFFFFFFF;b.wav"}, 65, -1, ""},
        LookupCase{"NoWrapAt16Bits", {"65601;a.wav"}, 65, -1, ""},
        LookupCase{"LowestCode", {"0;a.wav"}, 0, 0, "A.WAV"},
        LookupCase{"HighestCode", {"$FFFF;a.wav"}, 65535, 0, "A.WAV"},
        LookupCase{"OtherKey", {"66;b.wav"}, 65, -1, ""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// Without a semicolon the whole text is the path and the code is empty; with several, only the
// first one separates.
TEST(KeyLineParts, CodeBeforeAndPathAfterFirstSemicolon) {
    EXPECT_EQ(KeyCodeText("65;a;b"), "65");
    EXPECT_EQ(KeyPathText("65;a;b"), "a;b");
    EXPECT_EQ(KeyCodeText("a.wav"), "");
    EXPECT_EQ(KeyPathText("a.wav"), "a.wav");
    EXPECT_EQ(KeyCodeText(";a.wav"), "");
    EXPECT_EQ(KeyPathText(";a.wav"), "a.wav");
}

// FindChannel asks nothing of a channel but FileName(), so this lets it be tested without a mixer
// or sound files.
struct FakeChannel {
    std::string fileName;
    const std::string& FileName() const { return fileName; }
};

// The comparison is exact, so the caller must pass the path already in upper case: "/b.wav" finds
// nothing. Of two channels with one path the earlier wins.
TEST(KeyChannel, FirstChannelWithSamePath) {
    FakeChannel a{"/A.WAV"}, b{"/B.WAV"}, b2{"/B.WAV"};
    const std::vector<FakeChannel*> channels{&a, &b, &b2};
    EXPECT_EQ(FindChannel(channels, "/B.WAV"), &b);
    EXPECT_EQ(FindChannel(channels, "/b.wav"), nullptr);
    EXPECT_EQ(FindChannel(channels, "/C.WAV"), nullptr);
}

// The program folder is put in front only of a relative path. An empty path stays empty and does
// not turn into the folder itself.
TEST(KeyPath, RelativePathFromProgramFolder) {
    AppPath = "/opt/batukey/";
    EXPECT_EQ(ResolveKeyPath("kit/bumbo.wav"), "/opt/batukey/kit/bumbo.wav");
    EXPECT_EQ(ResolveKeyPath("/sons/bumbo.wav"), "/sons/bumbo.wav");
    EXPECT_EQ(ResolveKeyPath(""), "");
}

// LoadKeyMap and SaveKeyMap take no path: they find Keys.txt through the globals, which SetUp
// points at this test's folder.
class KeyMapFile : public testing::Test {
  protected:
    void SetUp() override {
        AppPath = UserPath = folder.Path();
    }

    // Loads Keys.txt and returns the error text, empty when there was none.
    std::string Load() {
        // Catches only the program's own Exception; anything else that is thrown fails the test.
        try {
            LoadKeyMap(keys);
            return "";
        } catch (const Exception& error) {
            return error.Message();
        }
    }

    TempFolder folder;
    TStringList keys;
};

// A missing file is a normal first start, not an error, so no message is given.
TEST_F(KeyMapFile, NoFileGivesEmptyMapAndSaveCreatesIt) {
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(keys.Count(), 0);
    keys.Add("65;a.wav");
    SaveKeyMap(keys);
    EXPECT_EQ(folder.Read("Keys.txt"), "65;a.wav\r\n");
}

TEST_F(KeyMapFile, LoadKeepsLinesAndSaveWritesCrLf) {
    // Mixed line ends, an empty line in the middle, a last line without an end and a byte that is
    // not UTF-8: the three lines are kept byte for byte, and only the line ends change on saving.
    folder.Write("Keys.txt", "65;/sons/a;b.wav\n\n$42;m\xFAsica.wav");
    EXPECT_EQ(Load(), "");
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys[2], "$42;m\xFAsica.wav");
    SaveKeyMap(keys);
    EXPECT_EQ(folder.Read("Keys.txt"), "65;/sons/a;b.wav\r\n\r\n$42;m\xFAsica.wav\r\n");
}

TEST_F(KeyMapFile, UnreadableFileIsKeptAsBackupBeforeFirstSave) {
    // A folder in the file's place cannot be read as text. Keys.txt.bak is taken as well, so the
    // backup has to use the next free name, Keys.txt.bak1.
    std::filesystem::create_directory(folder.File("Keys.txt"));
    folder.Write("Keys.txt/inside", "old");
    folder.Write("Keys.txt.bak", "earlier backup");

    const std::string error = Load();
    // The message has to give the file, the system's reason and the name the backup will have.
    EXPECT_NE(error.find(folder.File("Keys.txt")), std::string::npos) << error;
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    EXPECT_NE(error.find(folder.File("Keys.txt.bak1")), std::string::npos) << error;
    EXPECT_EQ(keys.Count(), 0);

    keys.Add("65;a.wav");
    // The first save after a failed load moves the old entry aside whole, content included, and
    // leaves the earlier backup alone.
    SaveKeyMap(keys);
    EXPECT_EQ(folder.Read("Keys.txt.bak1/inside"), "old");
    EXPECT_EQ(folder.Read("Keys.txt.bak"), "earlier backup");
    EXPECT_EQ(folder.Read("Keys.txt"), "65;a.wav\r\n");

    // The file is now the program's own, so a second save just replaces it and makes no further
    // backup.
    keys.Add("66;b.wav");
    SaveKeyMap(keys);
    EXPECT_EQ(folder.Read("Keys.txt"), "65;a.wav\r\n66;b.wav\r\n");
    EXPECT_FALSE(folder.Exists("Keys.txt.bak2"));
}

// As for an unreadable file: the reason is told, the map starts empty and the file is moved
// aside, unread and unchanged, before the first save.
TEST_F(KeyMapFile, FileThatIsNoReadableTextIsKeptAsBackup) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so that the backup name is Keys.txt.bak every time.
        TempFolder program;
        AppPath = UserPath = program.Path();
        keys.Clear();
        const HostileFile file(program.File("Keys.txt"), c.kind);
        // symlink_status looks at the entry itself and does not follow a link. Finding the same
        // type at the backup's name later shows that the entry was moved, not read and copied.
        const auto kind = std::filesystem::symlink_status(program.File("Keys.txt")).type();
        const std::string error = Load();
        EXPECT_NE(error.find(program.File("Keys.txt")), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(keys.Count(), 0);

        keys.Add("65;a.wav");
        SaveKeyMap(keys);
        EXPECT_EQ(program.Read("Keys.txt"), "65;a.wav\r\n");
        EXPECT_EQ(std::filesystem::symlink_status(program.File("Keys.txt.bak")).type(), kind);
    }
}

TEST_F(KeyMapFile, FileWithoutReadPermissionIsKept) {
    // Root can read the file whatever its mode, so the load would succeed and there would be
    // nothing to test.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    folder.Write("Keys.txt", "65;a.wav\r\n");
    ::chmod(folder.File("Keys.txt").c_str(), 0);
    EXPECT_NE(Load().find("Keys.txt.bak"), std::string::npos);
    // The map is empty after the failed load, so this writes an empty Keys.txt. The old line
    // survives only in the backup.
    SaveKeyMap(keys);
    ::chmod(folder.File("Keys.txt.bak").c_str(), 0600);
    EXPECT_EQ(folder.Read("Keys.txt.bak"), "65;a.wav\r\n");
    EXPECT_EQ(folder.Read("Keys.txt"), "");
}

}  // namespace
