/*
 * Builds a kit from a folder by listing it twice, first for its own audio files and then for its
 * subfolders, so the top-level files come first whatever the names. Only extensions are looked at;
 * no file is opened. File-system errors go into error codes, so an unreadable folder adds nothing
 * instead of raising.
 */
#include "kits/FolderKit.h"

#include <QString>
#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kits {

namespace {

namespace fs = std::filesystem;

// The extensions of the formats libsndfile reads.
constexpr std::array<std::string_view, 13> kAudioExtensions{
    ".wav",  ".wave", ".flac", ".ogg", ".oga", ".opus", ".aif",
    ".aiff", ".aifc", ".mp3",  ".au",  ".w64", ".caf"};

bool IsAudioFile(const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error)) return false;
    // Lower-cased so that "KICK.WAV" matches ".wav".
    const std::string extension =
        QString::fromStdString(entry.path().extension().string()).toLower().toStdString();
    return std::find(kAudioExtensions.begin(), kAudioExtensions.end(), extension) !=
           kAudioExtensions.end();
}

// The entries of `folder` in name order; none when it cannot be listed.
std::vector<fs::directory_entry> Entries(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    // The increment that takes an error code is used because ++ would throw; a failure midway
    // keeps the entries gathered so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    // The system lists entries in no particular order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void AddAudioFiles(const fs::path& folder, const std::string& namePrefix,
                   std::vector<KitInstrument>* instruments) {
    for (const fs::directory_entry& entry : Entries(folder)) {
        if (!IsAudioFile(entry)) continue;
        const std::string name = namePrefix + entry.path().stem().string();
        // The -1 stands for no MIDI note.
        instruments->push_back(KitInstrument{name, -1, {KitLayer{entry.path().string()}}});
    }
}

}  // namespace

std::vector<KitInstrument> FolderInstruments(const std::string& folder) {
    std::vector<KitInstrument> instruments;
    AddAudioFiles(folder, "", &instruments);
    for (const fs::directory_entry& entry : Entries(folder)) {
        std::error_code error;
        if (entry.is_directory(error)) {
            AddAudioFiles(entry.path(), entry.path().filename().string() + "/", &instruments);
        }
    }
    return instruments;
}

}  // namespace kits
