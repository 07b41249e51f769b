#pragma once
// A kit's choke groups brought along when it is bound: the kit's own groups, however it names
// them, numbered 1 to 8 in the order its sounds first name them, written as the choke group of
// each key the kit binds.

#include <vector>

#include "app/KitImport.h"

class PadSettings;

// Sets the choke group of every key of `bindings` (0 for a sound in none, and for groups past
// the eighth) when the kit has groups at all; a kit without any leaves the keys' groups as
// they were. Raises PadSettings' write error.
void ApplyKitChokeGroups(const std::vector<KitBinding>& bindings, PadSettings& pads);
