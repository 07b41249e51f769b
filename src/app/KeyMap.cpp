/*
 * Loads and saves Keys.txt, splits its lines at the first semicolon and looks lines up by key code
 * or by path. A load that fails picks a backup name and holds it in unreadableKeysBackup; the next
 * save renames the unreadable file to that name before it writes, so the old contents survive.
 * Paths are compared in upper case, so lines that differ only in case count as the same file.
 */
#include "app/KeyMap.h"

#include <filesystem>
#include <system_error>

#include "app/UserFolder.h"
#include "app/uRotinas.h"
#include "platform/system/SysUtils.h"

namespace {

namespace fs = std::filesystem;

// Where an unreadable Keys.txt found at start-up goes before the first save of this run;
// empty when the file was read or absent.
std::string unreadableKeysBackup;

// Looks at the link itself, not its target, so a dangling link counts as present and its name is
// not taken for a backup.
bool PathExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Keys.txt.bak, or Keys.txt.bak1, Keys.txt.bak2, ... when earlier backups are there.
std::string FreeBackupName(const std::string& fileName) {
    std::string name = fileName + ".bak";
    for (int n = 1; PathExists(name); ++n) name = fileName + ".bak" + std::to_string(n);
    return name;
}

void MoveUnreadableKeysAside(const std::string& fileName) {
    std::error_code error;
    // When the file has gone in the meantime there is nothing to move, error stays clear and the
    // save goes on.
    if (PathExists(fileName)) fs::rename(fileName, unreadableKeysBackup, error);
    if (error) {
        throw Exception("Cannot keep the unreadable file \"" + fileName + "\" as \"" +
                        unreadableKeysBackup + "\": " + error.message());
    }
    // Reached only after the move worked. A failed rename throws above with the name kept, so the
    // next save tries again instead of overwriting the file.
    unreadableKeysBackup.clear();
}

// A copy whose user's folder has no key map (it could not be made or written) still plays its
// kit: the data folder's default key map, read into memory only.
void LoadDefaultKeyMap(TStringList& keys) {
    if (UserPath == AppPath) return;
    const std::string defaults = AppPath + DefaultKeysFileName;
    if (PathExists(defaults)) keys.LoadFromFile(defaults);
}

}  // namespace

std::string KeyMapFileName() {
    return UserPath + KeysFileName;
}

void LoadKeyMap(TStringList& keys) {
    unreadableKeysBackup.clear();
    const std::string fileName = KeyMapFileName();
    if (!PathExists(fileName)) {
        LoadDefaultKeyMap(keys);
        return;
    }
    try {
        keys.LoadFromFile(fileName);
    } catch (const Exception& error) {
        unreadableKeysBackup = FreeBackupName(fileName);
        throw Exception(error.Message() +
                        ". The key map starts empty; the file will be kept as \"" +
                        unreadableKeysBackup + "\" before the key map is saved again");
    }
}

void SaveKeyMap(const TStringList& keys) {
    const std::string fileName = KeyMapFileName();
    if (!unreadableKeysBackup.empty()) MoveUnreadableKeysAside(fileName);
    keys.SaveToFile(fileName);
}

// "65;kit/a;b.wav" has the code 65 and the path kit/a;b.wav.
std::string_view KeyCodeText(std::string_view line) {
    const std::size_t semicolon = line.find(';');
    return semicolon == std::string_view::npos ? std::string_view{} : line.substr(0, semicolon);
}

std::string_view KeyPathText(std::string_view line) {
    const std::size_t semicolon = line.find(';');
    return semicolon == std::string_view::npos ? line : line.substr(semicolon + 1);
}

std::string ResolveKeyPath(const std::string& path) {
    // An empty path stays empty, since the prefix alone would name the data folder.
    if (path.empty() || fs::path(path).is_absolute()) return path;
    return AppPath + path;
}

std::string UpperPathOf(std::string_view line) {
    return LocaleUpperCase(std::string(KeyPathText(line)));
}

int LinesWithPath(const TStringList& keys, const std::string& upperPath, int except) {
    int count = 0;
    for (int i = 0; i < keys.Count(); ++i) {
        if (i != except && UpperPathOf(keys[i]) == upperPath) ++count;
    }
    return count;
}

std::optional<TKeyLine> FindKeyLine(const TStringList& keys, std::uint16_t keyCode) {
    for (int i = 0; i < keys.Count(); ++i) {
        const std::string line = LocaleUpperCase(keys[i]);
        const auto code = TryStrToInt(KeyCodeText(line));
        // Compared as int, so 65601 does not match key 65, as it would once cut to 16 bits.
        if (code && *code == keyCode) return TKeyLine{i, std::string(KeyPathText(line))};
    }
    return std::nullopt;
}
