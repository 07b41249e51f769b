#pragma once
// How the key list dialog shows one key map line.

#include <QString>
#include <string>
#include <string_view>

// The line's code part as written; then " {c} " when the code is a whole number whose low
// eight bits are a digit or a letter c, " {} " for any other whole number and nothing for a
// code that is not a whole number; then the line's path part. Code 65 shows "65 {A} path",
// code 16 (Shift) "16 {} path", code 112 (F1) "112 {p} path".
std::string KeyListItemText(std::string_view line);

// The item's hint, what a user looks for in it: the key's name and the sound file's name, then
// the file's whole path. Code 32 with path kit/kick.wav shows "Space: kick.wav" and, below,
// the program's data folder followed by kit/kick.wav. A code that is not a whole number is
// shown as written.
QString KeyListItemHint(std::string_view line);
