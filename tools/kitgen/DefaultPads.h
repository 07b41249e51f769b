#pragma once

#include <filesystem>
#include <string>

namespace kitgen {

// The default kit's pad settings, in the form of the program's Pads.ini: a "[<key code>]"
// section with "ChokeGroup=<n>" for each piece in a choke group, lines ended by CR LF.
std::string defaultPadsText();

// Writes dataDir/Pads.default.ini, replacing any older one: it is the program's own data, read
// while the user has no Pads.ini. Throws std::runtime_error when the file cannot be written.
void writeDefaultPads(const std::filesystem::path& dataDir);

}  // namespace kitgen
