#pragma once
// How the key list dialog shows one key map line.

#include <string>
#include <string_view>

// The line's code part as written; then " {c} " when the code is a whole number whose low
// eight bits are a digit or a letter c, " {} " for any other whole number and nothing for a
// code that is not a whole number; then the line's path part. Code 65 shows "65 {A} path",
// code 16 (Shift) "16 {} path", code 112 (F1) "112 {p} path".
std::string KeyListItemText(std::string_view line);
