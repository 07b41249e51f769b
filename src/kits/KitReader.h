#pragma once
// Opens a kit of any of the kinds the program reads, chosen by what `path` is: a folder with a
// drumkit.xml is that drum-machine kit, any other folder a folder of samples; a file named
// *.sfz an SFZ kit, a file named *.xml a drum-machine kit.

#include <string>
#include <vector>

#include "kits/KitSound.h"

namespace kits {

struct Kit {
    std::string name;  // the kit's own name, else its folder's or file's
    std::vector<KitSound> sounds;
};

// Raises KitError when `path` is none of these, cannot be read, is malformed, or offers no
// sound at all. The sounds' files are full paths; they are not opened here.
Kit ReadKit(const std::string& path);

}  // namespace kits
