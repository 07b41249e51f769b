#pragma once
// The running program's own file: the settings file is named after it and every other file
// of the program is found from its folder.

#include <string>

namespace platform {

// Full path of the executable.
std::string ExeName();

// Its folder, with a trailing '/'.
std::string ExeFolder();

// Makes ExeName() answer `fileName` instead (a program placed in a test's folder); an empty
// name goes back to the real executable.
void OverrideExeName(std::string fileName);

}  // namespace platform
