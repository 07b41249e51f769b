#pragma once
// The part a kit's sound plays in a drum kit: from the General MIDI drum note the kit states,
// else from the words of its instrument or file name, in English, Portuguese or Spanish.

#include <string_view>

namespace kits {

enum class KitRole {
    None,
    Kick,
    Snare,
    Rim,
    Clap,
    ClosedHat,
    OpenHat,
    PedalHat,
    HighTom,
    MidTom,
    LowTom,
    FloorTom,
    Crash,
    Ride,
    Splash,
    China,
    Cowbell,
    Tambourine,
    Shaker,
};

// The role of a General MIDI drum note; None for a note the drum map does not name or gives
// no role here.
KitRole RoleOfNote(int note);

// The role the words of `name` (UTF-8, any case, accents or not, words split by any
// punctuation or between letters and digits) give; None when no word names one.
KitRole RoleOfName(std::string_view name);

// The note's role when it has one, else the name's.
KitRole RoleOf(int note, std::string_view name);

}  // namespace kits
