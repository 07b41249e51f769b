#pragma once

#include <filesystem>

#include "Sound.h"

namespace kitgen {

// Writes a finished sound as a 16-bit PCM WAV file at kSampleRate. The file is written under
// a temporary name and then renamed, so a reader never sees half a file. Throws
// std::runtime_error naming the file when it cannot be written.
void writeWav(const std::filesystem::path& path, const Sound& sound);

}  // namespace kitgen
