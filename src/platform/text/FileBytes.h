#pragma once
// Whole-file reads and atomic whole-file writes for the program's own text files (key map,
// settings). A write goes to a temporary file in the same folder that then replaces the old
// one, so a crash or a full disk never leaves a truncated file behind.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The largest file ReadFileBytes reads: 16 MB, far beyond any key map, settings, language or
// kit file, so a runaway file named by mistake is refused instead of filling the memory.
inline constexpr std::size_t kMaxReadFileBytes = std::size_t{16} * 1024 * 1024;

// The reasons a file is refused before it is read, in the user's language; the application
// sets them with its other texts. Until then they are these English ones.
struct FileRefusalTexts {
    std::string notRegular = "not a regular file";
    std::string tooLarge = "larger than 16 MB";
};
void SetFileRefusalTexts(FileRefusalTexts texts);

// The bytes of a regular file (a symbolic link is followed) of at most kMaxReadFileBytes.
// A FIFO, a device or a socket is refused without waiting or reading, a larger file without
// reading it whole. Raises Exception naming the file and the reason: the system's, or one of
// the refusal texts.
std::string ReadFileBytes(const std::string& fileName);

// Creates the file or replaces its whole content with `bytes`, keeping the permissions of the
// file it replaces; a symbolic link is followed and its target replaced. Raises Exception
// naming the file and the system's reason; the old file is then left as it was.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);

}  // namespace platform
