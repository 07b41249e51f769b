// The INI rules that settings and language files rely on.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/system/SysUtils.h"
#include "platform/text/IniFile.h"
#include "support/hostile_file.h"
#include "support/temp_folder.h"

namespace {

// Tests TIniFile against real files in a temporary folder, comparing exact bytes. Two tables drive
// the parameterized tests: a read case gives a file's content and the value expected from it, a
// write case gives the whole file before and after one WriteString. Separate tests cover what a
// table row cannot express, such as missing or refused files, the length limit, error messages,
// links and permissions.
struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Failures then show the case name and not a dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsValueOrGivesDefault) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    folder.Write("file.ini", c.content);
    // No case stores the text <default> in its file, so getting it back means that the key was not
    // found; a key with an empty value gives an empty string.
    EXPECT_EQ(TIniFile(folder.File("file.ini")).ReadString(c.section, c.key, "<default>"),
              c.expected);
}

// Text that is not valid UTF-8 is read as Windows-1252 and returned as UTF-8. In the last case the
// byte E3 is followed by a plain o, which UTF-8 does not allow, so E3 comes back as C3 A3 and 80
// as E2 82 AC. The names become parts of test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniRead,
    testing::Values(
        ReadCase{"Exact", "[Strings]\r\nSTR_ERROR=Erro\r\n", "Strings", "STR_ERROR", "Erro"},
        ReadCase{"NamesIgnoreCase", "[sTRINGS]\r\nstr_error=Erro\r\n", "Strings", "STR_ERROR",
                 "Erro"},
        ReadCase{"BlanksTrimmed", "  [ Strings ]  \r\n\t STR_ERROR \t=  Erro grave \t\r\n",
                 "Strings", "STR_ERROR", "Erro grave"},
        ReadCase{"EmptyValueIsNotDefault", "[Config]\r\nOpenWaveDir=\r\n", "Config", "OpenWaveDir",
                 ""},
        ReadCase{"ValueKeepsLaterEquals", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        ReadCase{"MissingSection", "[Other]\r\nSTR_ERROR=x\r\n", "Strings", "STR_ERROR",
                 "<default>"},
        ReadCase{"MissingKey", "[Strings]\r\nSET_SETKEY=x\r\n", "Strings", "STR_ERROR",
                 "<default>"},
        ReadCase{"KeyBeforeAnySection", "STR_ERROR=x\r\n[Strings]\r\n", "Strings", "STR_ERROR",
                 "<default>"},
        ReadCase{"KeyOfNextSectionNotSeen", "[Strings]\r\n[Next]\r\nSTR_ERROR=x\r\n", "Strings",
                 "STR_ERROR", "<default>"},
        ReadCase{"FirstOfDuplicateKeys", "[A]\r\nk=first\r\nk=second\r\n", "A", "k", "first"},
        ReadCase{"FirstOfDuplicateSections", "[A]\r\nk=first\r\n[a]\r\nk=second\r\n", "A", "k",
                 "first"},
        ReadCase{"LineFeeds", "; comment\n[A]\nk=v\n", "A", "k", "v"},
        ReadCase{"LoneCarriageReturns", "[A]\rj=w\rk=v", "A", "k", "v"},
        ReadCase{"LastLineWithoutBreak", "[A]\r\nk=v", "A", "k", "v"},
        ReadCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF[A]\r\nk=\xC3\xA7\r\n", "A", "k", "\xC3\xA7"},
        ReadCase{"Windows1252", "[Strings]\r\nSTR_FILE_NOTFOUND=Arquivo n\xE3o encontrado \x80\r\n",
                 "Strings", "STR_FILE_NOTFOUND", "Arquivo n\xC3\xA3o encontrado \xE2\x82\xAC"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(IniReadFile, MissingOrUnreadableFileGivesDefault) {
    TempFolder folder;
    // A folder in the file's place can be found but not read as text; it must give the default
    // just like an absent file, without an exception.
    std::filesystem::create_directory(folder.File("folder.ini"));
    EXPECT_EQ(TIniFile(folder.File("none.ini")).ReadString("A", "k", "d"), "d");
    EXPECT_EQ(TIniFile(folder.File("folder.ini")).ReadString("A", "k", "d"), "d");
    EXPECT_EQ(TIniFile("").ReadString("A", "k", "d"), "d");
}

// Read as a file that cannot be read: defaults; never written over, the reason told.
TEST(IniFile, FileThatIsNoReadableTextGivesDefaultsAndIsNeverReplaced) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const HostileFile file(folder.File("batukey.ini"), c.kind);
        // symlink_status does not follow links, so this notes what stands at the name itself. The
        // same query after the refused write shows whether something else was put there.
        const auto kind = std::filesystem::symlink_status(folder.File("batukey.ini")).type();
        TIniFile ini(folder.File("batukey.ini"));
        EXPECT_EQ(ini.ReadString("Config", "LanguageFile", "d"), "d");
        try {
            ini.WriteString("Config", "LanguageFile", "x");
            // Reached only when WriteString returns normally, which would mean that the write was
            // not refused.
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
        }
        EXPECT_EQ(std::filesystem::symlink_status(folder.File("batukey.ini")).type(), kind);
    }
}

TEST(IniReadFile, ValueIsCutAt2047Characters) {
    TempFolder folder;
    std::string accents;
    // 3000 characters are well past the limit, and two bytes each make a cut by bytes differ from
    // a cut by characters.
    for (int i = 0; i < 3000; ++i) accents += "\xC3\xA9";  // é, two bytes each
    folder.Write("long.ini", "[A]\r\nascii=" + std::string(3000, 'a') + "\r\naccents=" + accents);
    const TIniFile ini(folder.File("long.ini"));
    EXPECT_EQ(ini.ReadString("A", "ascii", ""), std::string(2047, 'a'));
    // The limit counts characters, not bytes: 2047 accents are 4094 bytes, and no accent is split
    // at the end.
    EXPECT_EQ(ini.ReadString("A", "accents", ""), accents.substr(0, 2 * 2047));
}

// The texts before and after are the complete file, so a case also fixes the line breaks, blanks
// and encoding of the lines that the write must leave alone.
struct WriteCase {
    const char* name;
    std::string before;  // "<none>": no file
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyItsLine) {
    const WriteCase& c = GetParam();
    TempFolder folder;
    // Without this step the file does not exist, and WriteString has to create it.
    if (c.before != "<none>") folder.Write("file.ini", c.before);
    TIniFile ini(folder.File("file.ini"));
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(folder.Read("file.ini"), c.after);
    // Read through the same object that wrote, so it must not answer from older content. The value
    // comes back as UTF-8 even where the file keeps it as Windows-1252.
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value);
}

// A replaced line is rewritten as key=value but keeps its own line break, and an added key goes
// before the blank lines that end its section. With [Config], A=1, a blank line and [Next], the
// new key lands right after A=1. A last line without a break gets one first. A Windows-1252 file
// stays so while the new value fits: C3 BA is stored as FA. A character outside that set turns the
// whole file into UTF-8, so the old E3 becomes C3 A3.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniWrite,
    testing::Values(
        WriteCase{"CreatesFile", "<none>", "Config", "LanguageFile", "",
                  "[Config]\r\nLanguageFile=\r\n"},
        WriteCase{"ReplacesKeyKeepingOtherLines",
                  "; my settings \n[config]\n  languagefile = old \nOther=1\r\n\r\n[Next]\rx=y",
                  "Config", "LanguageFile", "/lang/English.ini",
                  "; my settings \n[config]\nLanguageFile=/lang/English.ini\nOther=1\r\n\r\n"
                  "[Next]\rx=y"},
        WriteCase{"AddsKeyAfterSectionsLastLine", "[Config]\nA=1\n\n[Next]\nB=2\n", "Config",
                  "OpenWaveDir", "/home/me/",
                  "[Config]\nA=1\nOpenWaveDir=/home/me/\n\n[Next]\nB=2\n"},
        WriteCase{"AddsKeyToLastSectionWithoutBreak", "[Config]\r\nA=1", "Config", "B", "2",
                  "[Config]\r\nA=1\r\nB=2\r\n"},
        WriteCase{"AddsSection", "[Strings]\r\nSTR_ERROR=Erro", "Config", "LanguageFile", "x",
                  "[Strings]\r\nSTR_ERROR=Erro\r\n[Config]\r\nLanguageFile=x\r\n"},
        WriteCase{
            "KeepsWindows1252", "[Strings]\r\nSTR_FILE_NOTFOUND=n\xE3o\r\n[Config]\r\n", "Config",
            "OpenWaveDir", "/m\xC3\xBAsica/",
            "[Strings]\r\nSTR_FILE_NOTFOUND=n\xE3o\r\n[Config]\r\nOpenWaveDir=/m\xFAsica/\r\n"},
        WriteCase{"Windows1252BecomesUtf8ForCharacterBeyondIt",
                  "[Strings]\r\nSTR_FILE_NOTFOUND=n\xE3o\r\n", "Config", "OpenWaveDir",
                  "/\xE9\x9F\xB3/",
                  "[Strings]\r\nSTR_FILE_NOTFOUND=n\xC3\xA3o\r\n[Config]\r\nOpenWaveDir=/"
                  "\xE9\x9F\xB3/\r\n"},
        // Once "/m\xFAsica/" is replaced, the Windows-1252 "\xC3\xA9" ("\u00C3\u00A9") left
        // in the file would read as UTF-8 "\u00E9".
        WriteCase{"Windows1252ThatWouldReadAsUtf8BecomesUtf8",
                  "[Config]\r\nOpenWaveDir=/m\xFAsica/\r\nLanguageFile=/\xC3\xA9.ini\r\n",
                  "Config", "OpenWaveDir", "/x/",
                  "[Config]\r\nOpenWaveDir=/x/\r\nLanguageFile=/\xC3\x83\xC2\xA9.ini\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST(IniWriteFile, FailureNamesFileAndReasonAndKeepsFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("folder.ini"));
    folder.Write("good.ini", "[A]\r\nk=v\r\n");
    // The first two cases fail in the file system, the other three because of their arguments.
    // Written as given, "two\nlines" would spill onto a second line, and "k=" would be read back
    // as key k, since a line is split at its first equals sign.
    const struct {
        std::string fileName, section, key, value, reason;
    } cases[] = {
        {folder.File("missing/file.ini"), "A", "k", "v", "No such file or directory"},
        {folder.File("folder.ini"), "A", "k", "v", "Is a directory"},
        {folder.File("good.ini"), "A", "k", "two\nlines", "line break"},
        {folder.File("good.ini"), "A", "k=", "v", "key name"},
        {folder.File("good.ini"), "A]", "k", "v", "section name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName + " " + c.key + " " + c.value);
        try {
            TIniFile(c.fileName).WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(c.fileName), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
        }
    }
    // The three cases with bad arguments all aim at this file, so they must be refused before
    // anything is written.
    EXPECT_EQ(folder.Read("good.ini"), "[A]\r\nk=v\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("folder.ini")));
    // The two entries are folder.ini and good.ini. A third would be a leftover, or the folder
    // "missing" created on the way.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2)
        << "no temporary file left behind";
}

TEST(IniWriteFile, ReplacesLinkTargetKeepingPermissions) {
    TempFolder folder;
    // The mode set next, 0640, differs from the 0644 that a new file commonly gets, so a
    // replacement that lost the permissions would show.
    folder.Write("real.ini", "[A]\r\nk=1\r\n");
    ::chmod(folder.File("real.ini").c_str(), 0640);
    std::filesystem::create_symlink(folder.File("real.ini"), folder.File("link.ini"));
    TIniFile(folder.File("link.ini")).WriteString("A", "k", "2");
    // Replacing the link itself would leave a regular file here and the old value in real.ini.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(folder.Read("real.ini"), "[A]\r\nk=2\r\n");
    struct stat info {};
    ::stat(folder.File("real.ini").c_str(), &info);
    // st_mode also holds the file type; the mask keeps only the permission bits and the set-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
