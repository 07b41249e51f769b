#include "app/UserFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/uRotinas.h"
#include "platform/system/ProgramFolders.h"
#include "platform/system/SysUtils.h"
#include "platform/text/TextList.h"

namespace {

namespace fs = std::filesystem;

bool PathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void MakeFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw Exception("Cannot create the folder for your key map and settings \"" + folder +
                        "\": " + error.message() +
                        ". Bindings and settings cannot be saved until it can be made");
    }
}

// An existing folder that refuses writing (another user's, a read-only medium): the user's own
// key map there still plays, but nothing can be saved.
void CheckFolderWritable(const std::string& folder) {
    if (::access(folder.c_str(), W_OK) == 0) return;
    throw Exception("Cannot write in the folder for your key map and settings \"" + folder +
                    "\": " + std::strerror(errno) +
                    ". Bindings and settings cannot be saved until it can be written");
}

// Any Keys.txt already there, even one that cannot be read, is the user's and stays.
void WriteDefaultKeys(const std::string& dataFolder, const std::string& userFolder) {
    const fs::path keys = fs::path(userFolder) / KeysFileName;
    const fs::path defaults = fs::path(dataFolder) / DefaultKeysFileName;
    if (PathExists(keys) || !PathExists(defaults)) return;
    TStringList lines;
    lines.LoadFromFile(defaults.string());
    lines.SaveToFile(keys.string());
}

}  // namespace

void PrepareUserFolder() {
    const platform::ProgramFolders folders = platform::FindProgramFolders();
    if (!folders.UserFilesApart()) return;
    MakeFolder(folders.user);
    CheckFolderWritable(folders.user);
    WriteDefaultKeys(folders.data, folders.user);
}
