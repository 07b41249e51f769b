#include "app/KitImport.h"

#include <set>

#include "app/uRotinas.h"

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

// As at start-up, each line of the path gets a channel of its own, and no channel is left
// that no line needs.
void MatchChannelsToLines(const TStringList& keys, TChannelList& channels, const std::string& path,
                          const CreateChannelFn& createChannel) {
    const std::string upperPath = LocaleUpperCase(path);
    const int lines = LinesWithPath(keys, upperPath);
    const int made = ChannelsWithPath(channels, upperPath);
    ReleaseChannels(channels, upperPath, made - lines);
    for (int i = made; i < lines; ++i) createChannel(path);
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
    for (const std::string& path : ChangedPaths(old, bindings)) {
        MatchChannelsToLines(keys, channels, path, createChannel);
    }
}
