/*
 * Keeps the window's frame as four whole numbers in one section of the settings file, and loads it
 * only as a full set.
 */
#include "pads/PadWindowPlace.h"

#include <array>
#include <string>

#include "app/uRotinas.h"
#include "platform/text/IniFile.h"

namespace pads {

namespace {

constexpr char kSection[] = "PadWindow";
constexpr std::array<const char*, 4> kKeys = {"Left", "Top", "Width", "Height"};

}  // namespace

std::optional<QRect> LoadWindowPlace() {
    const TIniFile file(SettingsFileName());
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const auto value = TryStrToInt(file.ReadString(kSection, kKeys[i], ""));
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    // Only the size must be positive: left and top may be negative on a screen left of or above
    // the primary one.
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

void SaveWindowPlace(const QRect& frame) {
    TIniFile file(SettingsFileName());
    const std::array<int, 4> values = {frame.x(), frame.y(), frame.width(), frame.height()};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        // Each call rewrites the whole file, so an error partway leaves the earlier keys already
        // changed.
        file.WriteString(kSection, kKeys[i], std::to_string(values[i]));
    }
}

}  // namespace pads
