// The key map's channel helpers, apart from the lines' rules in KeyMap.cpp: they reach the engine
// (a channel's destructor), which the tools that only read key maps (the fuzzers) do without.

#include <algorithm>

#include "app/KeyMap.h"
#include "engine/TrkDSMixerChannel.h"

int ChannelsWithPath(const TChannelList& channels, const std::string& upperPath) {
    return static_cast<int>(std::count_if(
        channels.begin(), channels.end(),
        [&](const TrkDSMixerChannel* channel) { return channel->FileName() == upperPath; }));
}

void ReleaseChannels(TChannelList& channels, const std::string& upperPath, int count) {
    for (auto it = channels.end(); count > 0 && it != channels.begin();) {
        --it;
        if ((*it)->FileName() != upperPath) continue;
        delete *it;
        it = channels.erase(it);
        --count;
    }
}
