#pragma once
// A kit ready to be bound: each sound with its role, whether the program can play its file
// (and why not), and the key proposed for it. Only sounds that play get a key.

#include <cstdint>
#include <string>
#include <vector>

#include "kits/KitReader.h"
#include "kits/KitRoles.h"

namespace kits {

enum class SoundState { Plays, Missing, Refused };

struct KitRow {
    KitSound sound;
    KitRole role = KitRole::None;
    SoundState state = SoundState::Plays;
    std::string reason;     // the reader's or the channel's words when Refused
    std::uint16_t key = 0;  // 0: no key
};

// Opens every sound's file as a channel would and proposes the keys. Raises KitError when no
// sound of the kit plays.
std::vector<KitRow> PlanKit(const Kit& kit);

}  // namespace kits
