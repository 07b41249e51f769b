#pragma once
// Helpers of the fuzz targets. The reader opens files, so its inputs are written to a file of
// this process's own, in memory when the system offers /dev/shm.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The path of this process's input file with `bytes` as its whole content. It is removed when
// the process ends normally.
const std::string& WriteInputFile(std::string_view bytes);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message, as a crash does, when an expected property does not hold.
void Check(bool condition, const char* what);

}  // namespace fuzz
