#pragma once
// Whole numbers written as text, as key codes and settings are written: the rules that read
// them, shared by the key map, the settings and the key list.

#include <cstdint>
#include <optional>
#include <string_view>

// The value of `text` as a 32-bit signed integer: optional leading spaces, then either an
// optional sign and decimal digits, or a hexadecimal prefix ($, x, X, 0x, 0X) and one to
// eight hexadecimal digits taken as a signed 32-bit value. Nothing may follow the digits.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// True when TryStrToInt converts `text`.
bool IsInteger(std::string_view text);
