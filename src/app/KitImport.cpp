#include "app/KitImport.h"

#include <algorithm>
#include <set>

#include "app/KeyMap.h"
#include "app/uRotinas.h"
#include "engine/TrkDSMixerChannel.h"

namespace {

std::string LineOf(const KitBinding& binding) {
    return std::to_string(binding.key) + ";" + binding.path;
}

std::string UpperPathOf(const std::string& line) {
    return LocaleUpperCase(std::string(KeyPathText(line)));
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

int LinesWithPath(const std::string& upperPath) {
    int count = 0;
    for (int i = 0; i < KeyList->Count(); ++i) {
        if (UpperPathOf((*KeyList)[i]) == upperPath) ++count;
    }
    return count;
}

int ChannelsWithPath(const std::string& upperPath) {
    return static_cast<int>(std::count_if(
        ChannelList->begin(), ChannelList->end(),
        [&](const TrkDSMixerChannel* channel) { return channel->FileName() == upperPath; }));
}

// Frees the last `count` channels of the path; a key finds its channel by path, so which of
// them go makes no difference.
void ReleaseChannels(const std::string& upperPath, int count) {
    for (auto it = ChannelList->end(); count > 0 && it != ChannelList->begin();) {
        --it;
        if ((*it)->FileName() != upperPath) continue;
        delete *it;
        it = ChannelList->erase(it);
        --count;
    }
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
void MatchChannelsToLines(const std::string& path, const CreateChannelFn& createChannel) {
    const std::string upperPath = LocaleUpperCase(path);
    const int lines = LinesWithPath(upperPath);
    const int channels = ChannelsWithPath(upperPath);
    ReleaseChannels(upperPath, channels - lines);
    for (int i = channels; i < lines; ++i) createChannel(path);
}

}  // namespace

void ImportKit(const std::vector<KitBinding>& bindings, KitImportMode mode,
               const CreateChannelFn& createChannel) {
    const TStringList old = *KeyList;
    *KeyList = LinesWithKit(old, bindings, mode);
    try {
        SaveKeyMap();
    } catch (...) {
        *KeyList = old;
        throw;
    }
    for (const std::string& path : ChangedPaths(old, bindings)) {
        MatchChannelsToLines(path, createChannel);
    }
}
