#include "kits/KitSound.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace kits {

namespace {

// Louder first: the higher top of the range, then the higher bottom; an earlier turn first.
bool PlaysBefore(const KitLayer& a, const KitLayer& b) {
    return std::tuple(a.hiVel, a.loVel, -a.seqPosition) >
           std::tuple(b.hiVel, b.loVel, -b.seqPosition);
}

}  // namespace

std::optional<KitSound> ChosenSound(const KitInstrument& instrument) {
    if (instrument.layers.empty()) return std::nullopt;
    // min_element keeps the first of equals, so the kit's own order breaks a tie.
    const auto chosen =
        std::min_element(instrument.layers.begin(), instrument.layers.end(), PlaysBefore);
    const std::string name = instrument.name.empty()
                                 ? std::filesystem::path(chosen->file).stem().string()
                                 : instrument.name;
    return KitSound{name, chosen->file, instrument.note, instrument.chokeGroup};
}

}  // namespace kits
