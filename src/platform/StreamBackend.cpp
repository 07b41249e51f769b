/*
 * Lets an environment variable replace the caller's default buffer size, provided its value is a
 * decimal number of frames from 32 to 8192.
 */
#include "StreamBackend.h"

#include <cstdlib>

namespace platform {

std::uint32_t OutputBufferFrames(std::uint32_t defaultFrames) {
    const char* text = std::getenv("BATUKEY_OUTPUT_FRAMES");
    if (text == nullptr) return defaultFrames;
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    // Trailing text voids the number: "512x" stops at the x and yields the default.
    if (end == text || *end != '\0' || frames < 32 || frames > 8192) return defaultFrames;
    return static_cast<std::uint32_t>(frames);
}

}  // namespace platform
