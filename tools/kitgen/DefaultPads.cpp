/*
 * Builds pad settings from the kit's piece table and writes them in one go.
 */
#include "DefaultPads.h"

#include <fstream>
#include <stdexcept>

#include "Kit.h"

namespace kitgen {

std::string defaultPadsText() {
    std::string text;
    for (const KitPiece& piece : kitPieces()) {
        // Ungrouped pieces get no section, so only the two hi-hats appear: key 83 yields "[83]"
        // and "ChokeGroup=1".
        if (piece.chokeGroup == 0) continue;
        text += '[';
        text += std::to_string(piece.keyCode);
        text += "]\r\nChokeGroup=";
        text += std::to_string(piece.chokeGroup);
        text += "\r\n";
    }
    return text;
}

void writeDefaultPads(const std::filesystem::path& dataDir) {
    const auto path = dataDir / "Pads.default.ini";
    const std::string text = defaultPadsText();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.flush();
    // Stream errors stick, so this one check covers the open, the write and the flush.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kitgen
