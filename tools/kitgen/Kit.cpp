#include "Kit.h"

#include <array>

#include "Cymbals.h"
#include "Drums.h"
#include "WavFile.h"

namespace kitgen {
namespace {

// Laid out like a kit under two hands: the thumbs on the kick, the left hand on the hats and
// the snare, the right hand across the toms, a cymbal above each hand. A closed hi-hat
// silences the open one, as the real pedal does.
constexpr std::array<KitPiece, 11> kPieces{{
    {"kick", 32, kick},                 // Space
    {"snare", 68, snare},               // D
    {"rim", 70, rim},                   // F
    {"clap", 71, clap},                 // G
    {"hihat-closed", 83, hiHatClosed, 1},  // S
    {"hihat-open", 65, hiHatOpen, 1},      // A
    {"tom-high", 74, tomHigh},          // J
    {"tom-mid", 75, tomMid},            // K
    {"tom-low", 76, tomLow},            // L
    {"crash", 69, crash},               // E
    {"ride", 79, ride},                 // O
}};

}  // namespace

std::span<const KitPiece> kitPieces() {
    return kPieces;
}

std::filesystem::path relativePath(const KitPiece& piece) {
    return std::filesystem::path("kit") / (std::string(piece.name) + ".wav");
}

void writeKitSounds(const std::filesystem::path& programDir) {
    std::filesystem::create_directories(programDir / "kit");
    for (const KitPiece& piece : kPieces)
        writeWav(programDir / relativePath(piece), piece.render());
}

}  // namespace kitgen
