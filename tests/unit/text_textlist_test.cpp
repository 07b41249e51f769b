// The line rules of the program's text files, and the list operations the key map uses.

#include "platform/text/TextList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/system/SysUtils.h"
#include "support/temp_folder.h"

using namespace std::string_literals;

namespace {

// Copies the entries out through Count() and operator[], so one comparison covers the number,
// order and bytes of the lines.
std::vector<std::string> Lines(const TStringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

struct LoadCase {
    const char* name;
    // A std::string because the NulEndsText bytes hold a zero, kept there by the s suffix. A plain
    // literal would end at "a\r\nb", and that case would pass without a zero ever reaching the
    // file.
    std::string bytes;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoadCase. Failures then show the case name in place of the struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class TextListLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(TextListLoad, SplitsLines) {
    const LoadCase& c = GetParam();
    TempFolder folder;
    folder.Write("Keys.txt", c.bytes);
    TStringList list;
    // Put in first so that each case, Empty above all, shows that loading drops the earlier
    // entries.
    list.Add("replaced by the load");
    list.LoadFromFile(folder.File("Keys.txt"));
    EXPECT_EQ(Lines(list), c.lines);
}

// CR LF counts as one break, and a CR or LF outside such a pair as one each. In "a\r\r\n" the
// first CR ends "a" and the pair ends an empty line. A break at the very end starts no further
// entry.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextListLoad,
    testing::Values(LoadCase{"Empty", "", {}},
                    LoadCase{"CrLf", "65;a.wav\r\n66;b.wav\r\n", {"65;a.wav", "66;b.wav"}},
                    LoadCase{"Lf", "65;a.wav\n66;b.wav\n", {"65;a.wav", "66;b.wav"}},
                    LoadCase{"LoneCr", "65;a.wav\r66;b.wav\r", {"65;a.wav", "66;b.wav"}},
                    LoadCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                    LoadCase{"LastLineWithoutBreak", "a\r\nb", {"a", "b"}},
                    LoadCase{"EmptyLinesAreEntries", "\r\n\na\r\r\n", {"", "", "a", ""}},
                    LoadCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                    LoadCase{"NulEndsText", "a\r\nb\0c\r\nd"s, {"a", "b"}},
                    LoadCase{"BlanksKept", "  65 ; a.wav  \r\n", {"  65 ; a.wav  "}},
                    LoadCase{"BytesNotUtf8Kept",
                             "65;C:\\M\xFAsica\\bumbo.wav\r\n",
                             {"65;C:\\M\xFAsica\\bumbo.wav"}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(TextListFile, SaveWritesCrLfAfterEveryLine) {
    TempFolder folder;
    // Has LF breaks, an empty line, a byte that is not UTF-8 and a last line without a break,
    // which gains one when saved.
    folder.Write("Keys.txt", "65;a.wav\n\n66;\xFA.wav");
    TStringList list;
    list.LoadFromFile(folder.File("Keys.txt"));
    list.SaveToFile(folder.File("Keys.txt"));
    EXPECT_EQ(folder.Read("Keys.txt"), "65;a.wav\r\n\r\n66;\xFA.wav\r\n");
}

TEST(TextListFile, FailuresNameFileAndReasonAndKeepContents) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("folder.txt"));
    TStringList list;
    list.Add("kept");
    const struct {
        std::string fileName, reason;
        bool save;
    } cases[] = {
        {folder.File("missing.txt"), "No such file or directory", false},
        {folder.File("folder.txt"), "Is a directory", false},
        {folder.File("missing/Keys.txt"), "No such file or directory", true},
        {folder.File("folder.txt"), "Is a directory", true},
    };
    // The same list goes through all four failures, so the comparison after the loop covers each
    // of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        try {
            c.save ? list.SaveToFile(c.fileName) : list.LoadFromFile(c.fileName);
            // Reached only if the call returned normally; ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find('"' + c.fileName + '"'), std::string::npos);
            EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
        }
    }
    EXPECT_EQ(Lines(list), std::vector<std::string>{"kept"});
}

TEST(TextListEdit, AddPutDeleteClear) {
    TStringList list;
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("b"), 1);
    EXPECT_EQ(list.Add("c"), 2);
    // The list goes from a, b, c to a, B, c, and deleting index 0 moves the rest down to B, c.
    list.Put(1, "B");
    list.Delete(0);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"B", "c"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TextListEdit, IndexOutsideListRaises) {
    TStringList list;
    list.Add("a");
    // With one entry only index 0 is valid. Index 1 equals Count(), so Put does not append there.
    EXPECT_THROW(list.Strings(1), Exception);
    EXPECT_THROW(list.Strings(-1), Exception);
    EXPECT_THROW(list.Put(1, "x"), Exception);
    EXPECT_THROW(list.Delete(1), Exception);
}

}  // namespace
