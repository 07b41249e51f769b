#include "app/KitImport.h"

#include <set>
#include <unordered_set>

#include "app/uRotinas.h"
#include "engine/TrkDSMixerChannel.h"

namespace {

std::string LineOf(const KitBinding& binding) {
    return std::to_string(binding.key) + ";" + binding.path;
}

// The key map with the kit's bindings: a key already bound keeps its line's place.
TStringList LinesWithKit(const TStringList& keys, const std::vector<KitBinding>& bindings,
                         KitImportMode mode) {
    TStringList lines = mode == KitImportMode::Append ? keys : TStringList();
    for (const KitBinding& binding : bindings) {
        if (const auto found = FindKeyLine(lines, binding.key)) {
            lines.Put(found->index, LineOf(binding));
        } else {
            lines.Add(LineOf(binding));
        }
    }
    return lines;
}

// The paths whose lines the import may have added or removed, each with one of its lines.
std::vector<std::string> ChangedPaths(const TStringList& old,
                                      const std::vector<KitBinding>& bindings) {
    std::set<std::string> seen;
    std::vector<std::string> paths;
    auto add = [&](const std::string& path) {
        if (seen.insert(LocaleUpperCase(path)).second) paths.push_back(path);
    };
    for (int i = 0; i < old.Count(); ++i) add(std::string(KeyPathText(old[i])));
    for (const KitBinding& binding : bindings) add(binding.path);
    return paths;
}

// The paths the lines name, in upper case: gathered once, so the import takes time linear in
// the lines however many files they name.
std::unordered_set<std::string> PathsOfLines(const TStringList& keys) {
    std::unordered_set<std::string> paths;
    for (int i = 0; i < keys.Count(); ++i) paths.insert(UpperPathOf(keys[i]));
    return paths;
}

// As at start-up, a path that lines name has one channel, which they share, and no channel is
// left that no line needs.
void MatchChannelToLines(const std::unordered_set<std::string>& pathsOfLines,
                         TChannelList& channels, const std::string& path,
                         const CreateChannelFn& createChannel) {
    const std::string upperPath = LocaleUpperCase(path);
    if (!pathsOfLines.contains(upperPath)) {
        ReleaseChannel(channels, upperPath);
    } else if (FindChannel(channels, upperPath) == nullptr) {
        createChannel(path);
    }
}

}  // namespace

void ImportKit(TStringList& keys, TChannelList& channels, const std::vector<KitBinding>& bindings,
               KitImportMode mode, const CreateChannelFn& createChannel) {
    const TStringList old = keys;
    keys = LinesWithKit(old, bindings, mode);
    try {
        SaveKeyMap(keys);
    } catch (...) {
        keys = old;
        throw;
    }
    const auto pathsOfLines = PathsOfLines(keys);
    for (const std::string& path : ChangedPaths(old, bindings)) {
        MatchChannelToLines(pathsOfLines, channels, path, createChannel);
    }
}
