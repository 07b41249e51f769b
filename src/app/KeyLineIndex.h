#pragma once
// The first key map line of each key code, found once for the whole key map, so that a key
// press on a long key map takes no longer than on a short one. It answers exactly as
// FindKeyLine does on the lines it was built from; it is built again after they change.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "app/KeyMap.h"

class TKeyLineIndex {
  public:
    TKeyLineIndex() = default;
    // Goes through the lines once, each upper-cased once.
    explicit TKeyLineIndex(const TStringList& keys);

    // FindKeyLine(keys, keyCode) of the lines it was built from.
    std::optional<TKeyLine> Find(std::uint16_t keyCode) const;

  private:
    std::unordered_map<std::uint16_t, TKeyLine> firstLineOfCode_;
};
