#pragma once
// Binding a kit's sounds to their keys in the key map: its lines changed, Keys.txt written
// once, and then, as at start-up, one channel for every file the import touched that lines
// still name, which they share: the channels of sounds no key plays any more released, one
// made for each new file, so every key plays at once. KeyBindings::ApplyKit runs it on the
// key map's own lists.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/KeyMap.h"

struct KitBinding {
    std::uint16_t key;  // Windows virtual-key code
    std::string path;   // the sound's full path
    std::string chokeGroup;  // the kit's own name for it; empty: none
};

enum class KitImportMode {
    Replace,  // the kit's bindings become the whole key map
    Append,   // the kit's keys are bound anew, every other binding kept
};

// Makes the channel of a key map line's path, which has none yet, and appends it to the
// channels.
using CreateChannelFn = std::function<void(const std::string& path)>;

// Raises the key map's write error with `keys` as they were and nothing else changed, or the
// error of a channel that cannot be made (the other lines keep theirs).
void ImportKit(TStringList& keys, TChannelList& channels, const std::vector<KitBinding>& bindings,
               KitImportMode mode, const CreateChannelFn& createChannel);
