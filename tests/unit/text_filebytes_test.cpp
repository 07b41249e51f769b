// What the program's text files may be: a regular file (a link followed) of at most 16 MB.
// Anything else is refused unread, naming the file and the reason.

#include "platform/text/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/SysUtils.h"
#include "support/hostile_file.h"
#include "support/temp_folder.h"

namespace {

// The error text of reading `fileName`; empty when it was read.
std::string ReadError(const std::string& fileName) {
    // Only Exception is turned into text; an exception of another type escapes and fails the
    // calling test.
    try {
        platform::ReadFileBytes(fileName);
        return "";
    } catch (const Exception& error) {
        return error.Message();
    }
}

TEST(ReadFileBytes, RefusesWhatIsNoRegularFileOfReadableSize) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.label);
        // A new folder for each case lets every kind of file take the same name without meeting
        // the one before.
        TempFolder folder;
        const HostileFile file(folder.File("Keys.txt"), c.kind);
        const std::string error = ReadError(folder.File("Keys.txt"));
        // The path must appear whole and in double quotes. The reason is looked for separately, so
        // the wording around the two may change.
        EXPECT_NE(error.find('"' + folder.File("Keys.txt") + '"'), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ReadFileBytes, ReadsLinkedFileAndFileAtTheLimit) {
    TempFolder folder;
    folder.Write("real.txt", "65;a.wav\r\n");
    std::filesystem::create_symlink(folder.File("real.txt"), folder.File("Keys.txt"));
    EXPECT_EQ(platform::ReadFileBytes(folder.File("Keys.txt")), "65;a.wav\r\n");

    folder.Write("limit.txt", "");
    // Growing an empty file to the limit gives the exact size without writing the content here.
    // The read must succeed, so the limit itself is still allowed.
    std::filesystem::resize_file(folder.File("limit.txt"), platform::kMaxReadFileBytes);
    EXPECT_EQ(platform::ReadFileBytes(folder.File("limit.txt")).size(),
              platform::kMaxReadFileBytes);
}

TEST(ReadFileBytes, RefusalReasonsAreTheApplicationsTexts) {
    TempFolder folder;
    const HostileFile fifo(folder.File("fifo"), HostileKind::Fifo);
    const HostileFile large(folder.File("large"), HostileKind::OverSize);
    // The texts go by position: first the one for a file that is not regular, then the one for a
    // file that is too large.
    platform::SetFileRefusalTexts({"não é um arquivo comum", "maior que 16 MB"});
    EXPECT_NE(ReadError(folder.File("fifo")).find("não é um arquivo comum"), std::string::npos);
    EXPECT_NE(ReadError(folder.File("large")).find("maior que 16 MB"), std::string::npos);
    // Empty texts bring back the built-in English ones, which the last check confirms; this also
    // keeps the replacements from reaching later tests.
    platform::SetFileRefusalTexts({});
    EXPECT_NE(ReadError(folder.File("fifo")).find("not a regular file"), std::string::npos);
}

}  // namespace
