#include "app/PadChannels.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "app/KeyBindings.h"
#include "app/TApplication.h"
#include "app/uRotinas.h"
#include "engine/TrkDSMixerChannel.h"

namespace {

// The key code a key map line binds, when it is one.
std::optional<std::uint16_t> KeyOfLine(const std::string& line) {
    const auto code = TryStrToInt(KeyCodeText(LocaleUpperCase(line)));
    if (!code || *code < 0 || *code > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    return static_cast<std::uint16_t>(*code);
}

}  // namespace

PadChannels::PadChannels(KeyBindings& bindings, PadSettings& pads)
    : bindings_(bindings), pads_(pads) {
    // Reported here: a signal's sender is no place for a channel's error.
    const auto applyReporting = [this] {
        try {
            Apply();
        } catch (const std::exception& error) {
            ShowException(error);
        }
    };
    connect(&bindings_, &KeyBindings::Changed, this, applyReporting);
    connect(&pads_, &PadSettings::PadChanged, this, applyReporting);
}

void PadChannels::Apply() {
    padOfKey_.clear();
    for (auto& group : groups_) group.clear();
    std::vector<TrkDSMixerChannel*> levelled;
    const TStringList& lines = bindings_.Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        const auto key = KeyOfLine(lines[i]);
        if (!key || padOfKey_.contains(*key)) continue;
        const PadSettings::Pad pad = pads_.PadOf(*key);
        padOfKey_.emplace(*key, pad);
        TrkDSMixerChannel* channel = bindings_.ChannelOfKey(*key);
        if (!channel) continue;
        // A channel several keys play takes the first key's levels until another is struck.
        if (std::find(levelled.begin(), levelled.end(), channel) == levelled.end()) {
            SetLevels(*channel, pad);
            levelled.push_back(channel);
        }
        auto& group = groups_[static_cast<std::size_t>(pad.chokeGroup)];
        if (pad.chokeGroup != 0 && std::find(group.begin(), group.end(), channel) == group.end()) {
            group.push_back(channel);
        }
    }
}

void PadChannels::Strike(std::uint16_t keyCode, TrkDSMixerChannel& channel) {
    const auto found = padOfKey_.find(keyCode);
    const PadSettings::Pad pad = found != padOfKey_.end() ? found->second : PadSettings::Pad{};
    SetLevels(channel, pad);
    if (pad.chokeGroup == 0) return;
    for (TrkDSMixerChannel* other : groups_[static_cast<std::size_t>(pad.chokeGroup)]) {
        if (other != &channel && other->State() == 1) other->Stop();
    }
}

// Only what differs, since each call waits for the channel's update mutex.
void PadChannels::SetLevels(TrkDSMixerChannel& channel, const PadSettings::Pad& pad) {
    if (channel.Volume() != pad.volume) channel.SetVolume(pad.volume);
    if (channel.Pan() != pad.pan) channel.SetPan(pad.pan);
}
