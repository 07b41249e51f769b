/*
 * Opens streams through the libsndfile implementation and copies error texts into C buffers.
 */
#include "platform/media/MediaStream.h"

#include <algorithm>
#include <cstring>

#include "platform/media/MediaErrors.h"
#include "platform/media/SndfileMediaStream.h"

namespace platform {

HRESULT MediaStream::Open(const std::string& path, std::unique_ptr<MediaStream>* stream) {
    if (!stream) return E_POINTER;
    return SndfileMediaStream::Open(path, stream);
}

}  // namespace platform

std::uint32_t AMGetErrorText(HRESULT code, char* buffer, std::uint32_t size) {
    const std::string text = platform::MediaErrorText(code);
    if (text.empty() || !buffer || size == 0) return 0;
    // One byte is kept for the closing zero: size 4 cuts a longer text to 3 bytes. Size 0 has
    // already returned, so the subtraction cannot wrap.
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<std::uint32_t>(length);
}
