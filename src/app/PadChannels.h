#pragma once
// The pads' settings at work on the key map's channels: each key's volume and pan set on the
// channel it plays, again whenever the bindings or a pad's settings change, and its choke group
// obeyed when it is struck: every other sound of the group that is playing stops, with the
// fade a restart uses. Main thread only.

#include <QObject>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/PadSettings.h"

class KeyBindings;
class TrkDSMixerChannel;

class PadChannels : public QObject {
    Q_OBJECT
  public:
    // Both outlive this object.
    PadChannels(KeyBindings& bindings, PadSettings& pads);

    // Called on the strike path just before `channel`, the channel of `keyCode`, plays: gives
    // it the key's volume and pan (a channel several keys play sounds as the key struck) and
    // stops the other playing sounds of the key's choke group.
    void Strike(std::uint16_t keyCode, TrkDSMixerChannel& channel);

    // Sets every bound key's volume and pan on its channel and gathers the choke groups.
    void Apply();

  private:
    static void SetLevels(TrkDSMixerChannel& channel, const PadSettings::Pad& pad);

    KeyBindings& bindings_;
    PadSettings& pads_;
    // Read once per change, so a strike never reads the settings' text.
    std::unordered_map<std::uint16_t, PadSettings::Pad> padOfKey_;
    // The channels of each choke group's keys; group 0 (none) stays empty.
    std::array<std::vector<TrkDSMixerChannel*>, PadSettings::kChokeGroups + 1> groups_;
};
