/*
 * Works out where recordings are stored and gives each take a file name not yet in use. The music
 * folder comes from the environment, then the user's directory settings, then a fixed name under
 * the home folder. These functions only build paths, apart from MakeRecordFolder, which creates
 * the folder and has to run before a file is opened in a folder that may be missing.
 */
#include "record/RecordFolder.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace record {

namespace {

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

// XDG_MUSIC_DIR="$HOME/Musik" in user-dirs.dirs; empty when the line is missing.
std::string MusicDirFromUserDirs() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset.
    const std::filesystem::path config =
        configHome != nullptr && *configHome != '\0' ? configHome : HomeFolder() / ".config";
    std::ifstream dirs(config / "user-dirs.dirs");
    const std::string prefix = "XDG_MUSIC_DIR=\"";
    for (std::string line; std::getline(dirs, line);) {
        if (line.rfind(prefix, 0) != 0 || line.back() != '"') continue;
        // The prefix has 15 characters and the closing quote one, so the 27 characters of
        // XDG_MUSIC_DIR="$HOME/Musik" leave the 11 of $HOME/Musik.
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // Dropping the 5 characters of "$HOME" leaves "/Musik" to follow the home folder.
        if (value.rfind("$HOME", 0) == 0) value = HomeFolder().string() + value.substr(5);
        return value;
    }
    return {};
}

std::string MusicDir() {
    const char* fromEnvironment = std::getenv("XDG_MUSIC_DIR");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return MusicDirFromUserDirs();
}

std::string Extension(RecordFileType type) {
    return type == RecordFileType::Wav ? ".wav" : ".flac";
}

}  // namespace

std::filesystem::path DefaultRecordFolder() {
    const std::string music = MusicDir();
    return (music.empty() ? HomeFolder() / "Music" : std::filesystem::path(music)) / "Batukey";
}

std::filesystem::path NewTakePath(const std::filesystem::path& folder,
                                  std::chrono::system_clock::time_point when, RecordFileType type) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&time, &local);
    char name[64];
    std::strftime(name, sizeof(name), "Batukey %Y-%m-%d %H-%M-%S", &local);
    const std::filesystem::path path = folder / (name + Extension(type));
    std::error_code error;
    // If the lookup itself fails, exists gives false and the plain name is used.
    return std::filesystem::exists(path, error) ? NextFreePath(path) : path;
}

std::filesystem::path NextFreePath(const std::filesystem::path& path) {
    std::error_code error;
    for (int n = 2;; ++n) {
        std::filesystem::path candidate = path;
        // Numbers are added to the name as given: "a.flac" becomes "a (2).flac", but "a (2).flac"
        // would become "a (2) (2).flac". Callers therefore pass the unnumbered path.
        candidate.replace_filename(path.stem().string() + " (" + std::to_string(n) + ")" +
                                   path.extension().string());
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
}

void MakeRecordFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that is already there is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) throw RecordFileError(folder.string() + ": " + error.message());
}

}  // namespace record
