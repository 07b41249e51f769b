/*
 * Turns the kit's piece table into key map text and writes it as a new file. The text is complete
 * in memory before the write, and a failed write or flush removes the partial file before the
 * exception leaves.
 */
#include "DefaultKeys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Kit.h"

namespace kitgen {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

}  // namespace

std::string defaultKeysText() {
    std::string text;
    for (const KitPiece& piece : kitPieces()) {
        // The kick gives "32;kit/kick.wav"; generic_string() keeps the slash forward on every
        // platform.
        text += std::to_string(piece.keyCode) + ";" + relativePath(piece).generic_string() + "\r\n";
    }
    return text;
}

bool writeDefaultKeys(const std::filesystem::path& programDir) {
    const auto path = programDir / "Keys.txt";
    // Exclusive creation: an existing Keys.txt, even one made a moment ago, is left alone.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wbx"));
    if (!file) {
        // An existing file is a normal outcome, reported as false; other open errors throw.
        if (errno == EEXIST) return false;
        fail(path, errno);
    }
    const std::string text = defaultKeysText();
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                         std::fflush(file.get()) == 0;
    if (!written) {
        // Saved first, because closing and removing the file may change errno.
        const int error = errno;
        file.reset();
        std::filesystem::remove(path);  // no half key map for the program to read
        fail(path, error);
    }
    return true;
}

}  // namespace kitgen
