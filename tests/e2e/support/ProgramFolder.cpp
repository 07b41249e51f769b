/*
 * Builds a throwaway installation of the program in a temporary folder, so that tests can change
 * its files without touching the build. The constructor copies the executable and the optional
 * folders and makes an empty sounds folder; tests then add sounds and a key map, and the
 * destructor deletes everything unless the folder is to be kept.
 */
#include "support/ProgramFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace e2e {
namespace {

constexpr const char* kExecutable = "batukey";
constexpr const char* kSettingsFile = "batukey.ini";
constexpr const char* kKeyMapFile = "Keys.txt";
constexpr const char* kSoundsFolder = "sounds";
// Upper-case letters on purpose: the program must find its files under any folder name.
constexpr const char* kFolderTemplate = "Batukey-e2e-XXXXXX";

std::filesystem::path makeTemporaryFolder() {
    // mkdtemp() overwrites the six X's in place, so it needs a writable string, which then holds
    // the real path.
    std::string name = (std::filesystem::temp_directory_path() / kFolderTemplate).string();
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder: " +
                                 std::string(std::strerror(errno)));
    }
    return name;
}

}  // namespace

ProgramFolder::ProgramFolder(const std::filesystem::path& builtProgram) {
    namespace fs = std::filesystem;
    // Checked before the temporary folder is made, so a missing build leaves nothing behind.
    if (!fs::is_regular_file(builtProgram / kExecutable)) {
        throw std::runtime_error("no program to test: " + (builtProgram / kExecutable).string() +
                                 " is missing (build the target batukey)");
    }
    path_ = makeTemporaryFolder();
    fs::copy_file(builtProgram / kExecutable, path_ / kExecutable);
    for (const char* folder : {"lang", "doc"}) {
        if (fs::is_directory(builtProgram / folder)) {
            fs::copy(builtProgram / folder, path_ / folder, fs::copy_options::recursive);
        }
    }
    fs::create_directory(path_ / kSoundsFolder);
}

ProgramFolder::~ProgramFolder() {
    // The error_code overload reports failure without a filesystem exception, which must not
    // escape a destructor.
    std::error_code ignored;
    if (!keep_) std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ProgramFolder::executable() const {
    return path_ / kExecutable;
}

std::filesystem::path ProgramFolder::settingsFile() const {
    return path_ / kSettingsFile;
}

std::filesystem::path ProgramFolder::addSound(const std::string& name, const Sound& sound) const {
    // The name comes without its extension: "a" becomes sounds/a.wav. The returned path can go
    // straight into a key binding.
    const auto file = path_ / kSoundsFolder / (name + ".wav");
    sound.write(file);
    return file;
}

void ProgramFolder::writeKeys(const std::vector<KeyBinding>& bindings) const {
    // Replaces any earlier key map. Binary mode writes the CR LF line ends exactly as given.
    std::ofstream out(path_ / kKeyMapFile, std::ios::binary);
    for (const auto& binding : bindings) {
        out << binding.code << ';' << binding.file.string() << "\r\n";
    }
    // Flushing first brings out write errors that would otherwise surface only in the stream's
    // destructor and be lost. A file that could not be opened is caught here too.
    if (!out.flush()) throw std::runtime_error("cannot write " + (path_ / kKeyMapFile).string());
}

}  // namespace e2e
