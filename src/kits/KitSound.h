#pragma once
// What a kit offers, as its readers find it: instruments, each with the layers (velocity ranges
// and round robins) of its files, reduced to the one sound a key plays.

#include <optional>
#include <string>
#include <vector>

namespace kits {

// One file of an instrument and when the kit plays it: a velocity range (0 to 127) and, for
// round robins, its place in the turn (1 first).
struct KitLayer {
    std::string file;
    int loVel = 0;
    int hiVel = 127;
    int seqPosition = 1;
};

// An instrument as the kit describes it. `note` is the MIDI note the kit states, -1 when none.
struct KitInstrument {
    std::string name;
    int note = -1;
    std::vector<KitLayer> layers;
    // The kit's own name for the group of instruments that stop each other; empty when none.
    std::string chokeGroup;
};

// The sound a key plays: an instrument's name, its chosen file (a full path) and its note.
struct KitSound {
    std::string name;
    std::string file;
    int note = -1;
    std::string chokeGroup;  // as the instrument's
};

// The loudest layer (the highest velocity range) and of its round robins the first, named
// after the instrument, else after the file; nothing when the instrument has no layer.
std::optional<KitSound> ChosenSound(const KitInstrument& instrument);

}  // namespace kits
