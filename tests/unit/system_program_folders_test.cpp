// Where the program reads its data and keeps the user's files: beside itself in a program
// folder the user may write, in the user's configuration folder when it is installed or its
// folder refuses writing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/ExeName.h"
#include "platform/system/ProgramFolders.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class ProgramFoldersTest : public testing::Test {
  protected:
    void TearDown() override { platform::OverrideExeName(""); }

    // The executable placed at `exe` under the test's folder, whose parent folders are made.
    void PlaceProgram(const std::string& exe) {
        fs::create_directories(fs::path(root.File(exe)).parent_path());
        platform::OverrideExeName(root.File(exe));
    }

    TempFolder root;
    ScopedVariable home{"HOME", root.File("home")};
    ScopedVariable config{"XDG_CONFIG_HOME", root.File("config")};
};

TEST_F(ProgramFoldersTest, WritableProgramFolderKeepsEverything) {
    for (const char* exe : {"build/bin/batukey", "portable copy/batukey", "bin/batukey"}) {
        SCOPED_TRACE(exe);
        PlaceProgram(exe);
        const std::string folder = fs::path(root.File(exe)).parent_path().string() + "/";
        const platform::ProgramFolders folders = platform::FindProgramFolders();
        EXPECT_EQ(folders.data, folder);
        EXPECT_EQ(folders.user, folder);
        EXPECT_FALSE(folders.UserFilesApart());
    }
}

// A folder that is gone stays the program's own: writing there fails with its name, as always.
TEST_F(ProgramFoldersTest, MissingProgramFolderStaysTheProgramsOwn) {
    platform::OverrideExeName(root.File("gone/batukey"));
    EXPECT_EQ(platform::FindProgramFolders().user, root.File("gone/"));
}

// Writable or not (root may write anywhere, a user may install into a home folder), an
// executable in bin/ beside share/batukey/ is an installed copy.
TEST_F(ProgramFoldersTest, InstalledCopyReadsShareAndKeepsUserFilesInConfig) {
    fs::create_directories(root.File("usr/share/batukey"));
    PlaceProgram("usr/bin/batukey");
    const platform::ProgramFolders folders = platform::FindProgramFolders();
    EXPECT_EQ(folders.data, root.File("usr/share/batukey/"));
    EXPECT_EQ(folders.user, root.File("config/batukey/"));
    EXPECT_TRUE(folders.UserFilesApart());
}

TEST_F(ProgramFoldersTest, ConfigFolderFollowsTheBaseDirectoryRules) {
    fs::create_directories(root.File("usr/share/batukey"));
    PlaceProgram("usr/bin/batukey");
    const struct {
        std::optional<std::string> xdgConfigHome;
        std::string expected;
    } cases[] = {
        {root.File("elsewhere"), root.File("elsewhere/batukey/")},
        {root.File("elsewhere/"), root.File("elsewhere/batukey/")},
        {std::nullopt, root.File("home/.config/batukey/")},
        {"", root.File("home/.config/batukey/")},
        {"relative/config", root.File("home/.config/batukey/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdgConfigHome.value_or("(unset)"));
        ScopedVariable variable("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(platform::FindProgramFolders().user, c.expected);
    }
}

// A portable copy the user may not write (a read-only medium, a folder of another user): its
// own data, the user's files in the configuration folder. Root writes anywhere, so the check
// runs as the unprivileged user "nobody" in a child process then.
TEST_F(ProgramFoldersTest, ProgramFolderThatRefusesWritingKeepsDataOnly) {
    PlaceProgram("read-only/batukey");
    ::chmod(root.Path().c_str(), 0755);  // mkdtemp's 0700 would hide everything from nobody
    ::chmod(root.File("read-only").c_str(), 0555);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const platform::ProgramFolders folders = platform::FindProgramFolders();
        const bool dataBeside = folders.data == root.File("read-only/");
        const bool userInConfig = folders.user == root.File("config/batukey/");
        ::_exit(dataBeside ? (userInConfig ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(root.File("read-only").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: data not beside the program, 2: user files not in "
                                         "the configuration folder, 3: cannot become nobody";
}

}  // namespace
