#pragma once
// A folder of samples as a kit: every audio file directly inside it and inside its subfolders
// (one level down), in name order, each an instrument named after its path within the folder
// without the extension ("Kicks/Kick 01"), so the subfolder's name counts towards its role.

#include <string>
#include <vector>

#include "kits/KitSound.h"

namespace kits {

// Files are recognised by the extensions of the formats the reader opens; others are passed
// over. `folder` ends with '/'.
std::vector<KitInstrument> FolderInstruments(const std::string& folder);

}  // namespace kits
