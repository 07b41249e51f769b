#include "platform/system/ProgramFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/system/ExeName.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kProgramName[] = "batukey";

std::string WithSlash(const fs::path& folder) {
    std::string text = folder.string();
    if (!text.ends_with('/')) text += '/';
    return text;
}

// <prefix>/share/batukey/ of an executable in <prefix>/bin/; empty when there is none.
std::string InstalledDataFolder(const fs::path& exeFolder) {
    const fs::path data = exeFolder.parent_path() / "share" / kProgramName;
    std::error_code ignored;
    return fs::is_directory(data, ignored) ? WithSlash(data) : std::string();
}

// Only a folder that exists and refuses writing counts: a missing one stays the program's own
// folder, so writing there fails with the error that names it.
bool RefusesWriting(const fs::path& folder) {
    if (access(folder.c_str(), W_OK) == 0) return false;
    return errno == EACCES || errno == EROFS || errno == EPERM;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

// A relative XDG_CONFIG_HOME is invalid by the base directory rules and ignored.
std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path base = config != nullptr && fs::path(config).is_absolute()
                              ? fs::path(config)
                              : fs::path(HomeFolder()) / ".config";
    return WithSlash(base / kProgramName);
}

}  // namespace

ProgramFolders FindProgramFolders() {
    const std::string exeFolder = ExeFolder();
    const fs::path exeFolderPath = fs::path(exeFolder).parent_path();  // without the '/'
    if (std::string data = InstalledDataFolder(exeFolderPath); !data.empty()) {
        return {std::move(data), UserConfigFolder()};
    }
    if (RefusesWriting(exeFolderPath)) return {exeFolder, UserConfigFolder()};
    return {exeFolder, exeFolder};
}

}  // namespace platform
