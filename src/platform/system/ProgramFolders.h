#pragma once
// Where the program reads its own data and keeps the user's files. A program folder of its own
// that the user may write (a build, a portable copy) holds both, as it always has. An installed
// copy (an executable in bin/ beside a share/batukey/ folder) reads its data from there, and it
// or a program folder the user may not write keeps the user's files in the user's
// configuration folder: $XDG_CONFIG_HOME/batukey/, ~/.config/batukey/ when that is not set.

#include <string>

namespace platform {

struct ProgramFolders {
    std::string data;  // lang/, doc/, kit/: read only; a trailing '/'
    std::string user;  // Keys.txt and the settings file; a trailing '/'
    bool UserFilesApart() const { return user != data; }
};

// The folders of the executable that ExeName() answers, in the current environment. Looks,
// creates nothing.
ProgramFolders FindProgramFolders();

}  // namespace platform
