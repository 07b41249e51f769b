#pragma once
// Whole-file reads and atomic whole-file writes for the program's own text files (key map,
// settings). A write goes to a temporary file in the same folder that then replaces the old
// one, so a crash or a full disk never leaves a truncated file behind.

#include <string>
#include <string_view>

namespace platform {

// The file's bytes. Raises Exception naming the file and the system's reason.
std::string ReadFileBytes(const std::string& fileName);

// Creates the file or replaces its whole content with `bytes`, keeping the permissions of the
// file it replaces; a symbolic link is followed and its target replaced. Raises Exception
// naming the file and the system's reason; the old file is then left as it was.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);

}  // namespace platform
