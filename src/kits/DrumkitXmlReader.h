#pragma once
// The drum-machine kit file drumkit.xml, read with Qt's XML stream reader: the kit's name and
// its instruments with their names, MIDI notes and layers. Both layouts are read: the older one
// with layers (or a single file) directly in each instrument, and the newer one with layers in
// instrument components. Velocity ranges (0 to 1 in the file) become 0 to 127.

#include <string>
#include <string_view>
#include <vector>

#include "kits/KitSound.h"

namespace kits {

struct DrumkitXml {
    std::string name;
    std::vector<KitInstrument> instruments;
};

// Reads `xml`; files are taken relative to `folder` (with its trailing '/'). Raises KitError for
// text that is not well-formed XML or not a drum kit, saying what is wrong and where.
DrumkitXml ReadDrumkitXml(std::string_view xml, const std::string& folder);

}  // namespace kits
