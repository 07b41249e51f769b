#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "Sound.h"

namespace kitgen {

// One sound of the default kit and the key that plays it.
struct KitPiece {
    std::string_view name;  // file name without extension, e.g. "kick"
    std::uint16_t keyCode;  // Windows virtual-key code, as Keys.txt stores it
    Sound (*render)();
    int chokeGroup = 0;  // pieces of one group stop each other; 0: none
};

// Every piece, in the order of the default key map.
std::span<const KitPiece> kitPieces();

// Where a piece lives, relative to the program folder: "kit/<name>.wav".
std::filesystem::path relativePath(const KitPiece& piece);

// Renders every piece into <programDir>/kit/, creating the folders, replacing older files.
void writeKitSounds(const std::filesystem::path& programDir);

}  // namespace kitgen
