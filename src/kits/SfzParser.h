#pragma once
// The part of the SFZ format that drum kits use: the headers <control>, <global>, <master>,
// <group> and <region> with their inheritance, the opcodes sample, key, lokey, hikey,
// pitch_keycenter, lovel, hivel, seq_position, group, off_by and default_path, #define and #include, and
// comments. Every other header and opcode is skipped; no text is an error.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kits/KitSound.h"

namespace kits {

// A region with every opcode it inherits. Notes are MIDI numbers (note names read with c4 = 60),
// -1 where the region has none; `sample` is a full path, the folder and default_path joined.
struct SfzRegion {
    std::string sample;
    int key = -1;
    int lokey = -1;
    int hikey = -1;
    int pitchKeycenter = -1;
    int lovel = 0;
    int hivel = 127;
    int seqPosition = 1;
    int group = 0;
    std::optional<int> offBy;  // the group whose regions stop this one
};

// The text of the file an #include names (a full path); nothing when it cannot be read.
using SfzIncludeReader = std::function<std::optional<std::string>(const std::string& path)>;

// The regions of `text` in their order. `folder` (with its trailing '/') is the SFZ file's
// folder, which samples and includes are taken from.
std::vector<SfzRegion> ParseSfz(std::string_view text, const std::string& folder,
                                const SfzIncludeReader& readInclude);

// The regions as instruments: one per note, in the order of each note's first region, and one
// per region that states no note. An instrument's choke group is its first region's group when
// an off_by relates that group to another.
std::vector<KitInstrument> SfzInstruments(const std::vector<SfzRegion>& regions);

}  // namespace kits
