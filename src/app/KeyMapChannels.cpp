// The key map's channel helpers, apart from the lines' rules in KeyMap.cpp: they reach the engine
// (a channel's destructor), which the tools that only read key maps (the fuzzers) do without.

#include <algorithm>

#include "app/KeyMap.h"
#include "engine/TrkDSMixerChannel.h"

void ReleaseChannel(TChannelList& channels, const std::string& upperPath) {
    const auto found =
        std::find_if(channels.begin(), channels.end(), [&](const TrkDSMixerChannel* channel) {
            return channel->FileName() == upperPath;
        });
    if (found == channels.end()) return;
    delete *found;
    channels.erase(found);
}
