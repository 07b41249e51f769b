#pragma once

#include <filesystem>
#include <string>

namespace kitgen {

// The default key map: one "<key code>;kit/<name>.wav" line per kit piece, each ended by
// CR LF, paths relative to the program folder so the folder can be moved.
std::string defaultKeysText();

// Writes the default Keys.txt into programDir unless a Keys.txt is already there (the user's
// bindings are never replaced). Returns whether it wrote one. Throws std::runtime_error when
// the file cannot be written.
bool writeDefaultKeys(const std::filesystem::path& programDir);

}  // namespace kitgen
