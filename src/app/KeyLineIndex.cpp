/*
 * Turns the lines of a key map into a hash map from key code to line, so a lookup needs no scan.
 */
#include "app/KeyLineIndex.h"

#include <limits>

#include "app/uRotinas.h"

TKeyLineIndex::TKeyLineIndex(const TStringList& keys) {
    for (int i = 0; i < keys.Count(); ++i) {
        const std::string line = LocaleUpperCase(keys[i]);
        const auto code = TryStrToInt(KeyCodeText(line));
        // A code outside 0..65535 matches no key.
        if (!code || *code < 0 || *code > std::numeric_limits<std::uint16_t>::max()) continue;
        firstLineOfCode_.try_emplace(static_cast<std::uint16_t>(*code),
                                     TKeyLine{i, std::string(KeyPathText(line))});
    }
}

std::optional<TKeyLine> TKeyLineIndex::Find(std::uint16_t keyCode) const {
    const auto found = firstLineOfCode_.find(keyCode);
    if (found == firstLineOfCode_.end()) return std::nullopt;
    return found->second;
}
