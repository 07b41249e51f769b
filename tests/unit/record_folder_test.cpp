// Where recordings go: the desktop's music folder from the environment, else from the user's
// user-dirs.dirs, else ~/Music, with Batukey in it; takes named by their local date and time,
// a taken name numbered.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "record/RecordFolder.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

using record::RecordFileType;

TEST(RecordFolder, DefaultIsTheDesktopsMusicFolder) {
    TempFolder home;
    std::filesystem::create_directories(home.File("config"));
    std::filesystem::create_directories(home.File("plain"));
    // The comment and the desktop entry come first, so the reader has to skip lines until it finds
    // the music entry, and then replace $HOME in its value.
    home.Write("config/user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    // A file without a music entry must lead to the same fallback as having no setting at all.
    home.Write("plain/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    // Drops the separator that ends the folder's path, so that root + "/Musik" holds a single
    // slash and the paths compare equal as text.
    const std::string root = home.Path().substr(0, home.Path().size() - 1);
    struct Case {
        const char* what;
        std::optional<std::string> musicDir;
        std::string configHome;
        std::string expected;
    };
    const Case cases[] = {
        {"the environment first", "/srv/music", home.File("config"), "/srv/music/Batukey"},
        {"user-dirs.dirs", std::nullopt, home.File("config"), root + "/Musik/Batukey"},
        {"an empty variable counts as none", "", home.File("config"), root + "/Musik/Batukey"},
        {"~/Music without either", std::nullopt, home.File("plain"), root + "/Music/Batukey"},
    };
    ScopedVariable homeVariable("HOME", root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables are set per round and put back at its end, so no case sees the values of
        // the one before.
        ScopedVariable music("XDG_MUSIC_DIR", c.musicDir);
        ScopedVariable config("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(record::DefaultRecordFolder().string(), c.expected);
    }
}

TEST(RecordFolder, TakesAreNamedByTheirLocalTimeAndNumberedWhenTaken) {
    TempFolder folder;
    ScopedVariable zone("TZ", "UTC");
    // The C library takes up a changed TZ for certain only after this call. With UTC as local
    // time, the fields below come back unchanged in the file name.
    tzset();
    std::tm moment{};
    moment.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December, and years count from 1900.
    moment.tm_mon = 11;
    moment.tm_mday = 17;
    moment.tm_hour = 21;
    moment.tm_min = 4;
    moment.tm_sec = 33;
    // timegm reads the fields as UTC, whereas mktime would read them as local time.
    const auto when = std::chrono::system_clock::from_time_t(timegm(&moment));
    const std::filesystem::path first =
        record::NewTakePath(folder.Path(), when, RecordFileType::Flac);
    EXPECT_EQ(first.filename(), "Batukey 2026-12-17 21-04-33.flac");
    EXPECT_EQ(record::NewTakePath(folder.Path(), when, RecordFileType::Wav).filename(),
              "Batukey 2026-12-17 21-04-33.wav");
    // Asking for a path does not reserve it: the name counts as taken only once a file exists, so
    // the test creates one before asking again.
    folder.Write(first.filename().string(), "");
    EXPECT_EQ(record::NewTakePath(folder.Path(), when, RecordFileType::Flac).filename(),
              "Batukey 2026-12-17 21-04-33 (2).flac");
    folder.Write("Batukey 2026-12-17 21-04-33 (2).flac", "");
    // Starts from the unnumbered path and passes over both existing files, so the result is (3)
    // and not a number added to (2).
    EXPECT_EQ(record::NextFreePath(first).filename(), "Batukey 2026-12-17 21-04-33 (3).flac");
}

TEST(RecordFolder, AMissingFolderIsMadeAndOneThatCannotBeIsNamed) {
    TempFolder folder;
    // Neither a nor b exists yet, so the missing parent has to be made too.
    record::MakeRecordFolder(folder.File("a/b"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("a/b")));
    folder.Write("file", "");
    try {
        record::MakeRecordFolder(folder.File("file/takes"));
        ADD_FAILURE() << "a folder under a file was made";
    } catch (const record::RecordFileError& error) {
        // Position 0 means that the message begins with the folder's path. An exception of another
        // type is not caught here and fails the test.
        EXPECT_EQ(std::string(error.what()).find(folder.File("file/takes")), 0u) << error.what();
    }
}

}  // namespace
