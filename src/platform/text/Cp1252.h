#pragma once
// Windows-1252, the code page of settings and language files written on Windows, and the
// UTF-8 checks that decide whether a file needs it. Every byte maps to its own code point
// (the five bytes Windows leaves undefined map to the C1 controls of the same value), so a
// text converted to UTF-8 and back is the same bytes.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when `text` is well-formed UTF-8: shortest forms only, no surrogates, at most U+10FFFF.
bool IsValidUtf8(std::string_view text);

std::string Cp1252ToUtf8(std::string_view text);

// The Windows-1252 bytes of well-formed UTF-8 `text`; nothing when a character has no byte.
std::optional<std::string> Utf8ToCp1252(std::string_view text);

}  // namespace platform
