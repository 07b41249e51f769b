#pragma once
// Where the pads window stood and how large it was, kept in the settings file (section
// PadWindow) beside the program's other choices, so it opens again as the user left it.

#include <QRect>
#include <optional>

namespace pads {

// The window's last frame; none when never kept or when a value is missing or malformed.
std::optional<QRect> LoadWindowPlace();

// Raises the INI layer's error when the file cannot be written.
void SaveWindowPlace(const QRect& frame);

}  // namespace pads
