/*
 * Turns a path into a named list of sounds. ReadKit makes the path absolute, KitAt chooses a
 * reader from what is on disk and then from the extension, and Sounds reduces the reader's
 * instruments to one sound each. A kit file that cannot be read ends in a KitError, while an
 * unreadable SFZ include is merely passed on as absent.
 */
#include "kits/KitReader.h"

#include <QString>
#include <filesystem>
#include <system_error>

#include "kits/DrumkitXmlReader.h"
#include "kits/FolderKit.h"
#include "kits/KitError.h"
#include "kits/SfzParser.h"
#include "platform/text/FileBytes.h"

namespace kits {

namespace {

namespace fs = std::filesystem;

// A kit file is read by the rules of the program's text files: a regular file of at most
// 16 MB, so a device or a FIFO named as a kit is refused instead of read forever.
std::string TextOrFail(const std::string& path) {
    try {
        return platform::ReadFileBytes(path);
    } catch (const Exception& error) {
        // The file reader's own message is kept as the reason, under the problem kind that KitAt
        // and ReadKit also use.
        throw KitError(KitProblem::NotAKit, error.Message());
    }
}

// Given to ParseSfz for its includes: nothing instead of an error, so one unreadable include does
// not lose the whole kit.
std::optional<std::string> FileText(const std::string& path) {
    try {
        return platform::ReadFileBytes(path);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::string FolderOf(const fs::path& file) {
    return file.parent_path().string() + "/";
}

std::string Lower(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

std::vector<KitSound> Sounds(const std::vector<KitInstrument>& instruments) {
    std::vector<KitSound> sounds;
    for (const KitInstrument& instrument : instruments) {
        // An instrument without layers gives no sound and is dropped, which can leave the list
        // empty for ReadKit to refuse.
        if (std::optional<KitSound> sound = ChosenSound(instrument)) sounds.push_back(*sound);
    }
    return sounds;
}

Kit DrumkitKit(const fs::path& file) {
    DrumkitXml xml = ReadDrumkitXml(TextOrFail(file.string()), FolderOf(file));
    const std::string name = xml.name.empty() ? file.parent_path().filename().string() : xml.name;
    return Kit{name, Sounds(xml.instruments)};
}

Kit SfzKit(const fs::path& file) {
    const std::vector<SfzRegion> regions =
        ParseSfz(TextOrFail(file.string()), FolderOf(file), FileText);
    return Kit{file.stem().string(), Sounds(SfzInstruments(regions))};
}

Kit FolderOfSamples(const fs::path& folder) {
    // With a trailing slash, "/kits/rock/" has an empty filename and would give a nameless kit;
    // its parent path "/kits/rock" gives "rock".
    const fs::path withoutSlash = folder.has_filename() ? folder : folder.parent_path();
    return Kit{withoutSlash.filename().string(),
               Sounds(FolderInstruments(withoutSlash.string() + "/"))};
}

Kit KitAt(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        const fs::path drumkit = path / "drumkit.xml";
        return fs::is_regular_file(drumkit, error) ? DrumkitKit(drumkit) : FolderOfSamples(path);
    }
    if (!fs::exists(path, error)) {
        // A path that is simply absent leaves `error` clear; it is set when the status could not
        // be found out.
        throw KitError(KitProblem::NotAKit, error ? error.message() : "it does not exist");
    }
    const std::string extension = Lower(path.extension().string());
    if (extension == ".sfz") return SfzKit(path);
    if (extension == ".xml") return DrumkitKit(path);
    throw KitError(KitProblem::NotAKit, "it is not a folder, a drumkit.xml or an .sfz file");
}

}  // namespace

Kit ReadKit(const std::string& path) {
    // The key map keeps the sounds' paths, which must not depend on the current folder.
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    // When the absolute path cannot be formed, the path is tried as it was given.
    Kit kit = KitAt(error ? fs::path(path) : absolute);
    if (kit.sounds.empty()) throw KitError(KitProblem::NotAKit, "it names no sound file");
    return kit;
}

}  // namespace kits
