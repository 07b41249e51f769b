#pragma once
// Which key plays which of a kit's sounds: each role goes to the key of the default kit that
// plays it (Space kick, D snare, F rim, G clap, S closed hat, A open hat, J/K/L toms from high
// to low, E crash, O ride), the other sounds to the free digit and letter keys in keyboard order.

#include <cstdint>
#include <vector>

#include "kits/KitRoles.h"

namespace kits {

// The Windows virtual-key code for each sound of `roles` (one per sound, in the kit's order);
// 0 for a sound left without a key once every digit and letter is taken. Of two sounds with
// the same role, the first in the kit gets the role's key.
std::vector<std::uint16_t> AssignKeys(const std::vector<KitRole>& roles);

}  // namespace kits
