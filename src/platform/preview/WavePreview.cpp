/*
 * Forwards the Win32-style call to the preview player in force, passing a null `sound` on as an
 * empty path, which only stops the current sound.
 */
#include "platform/preview/WavePreview.h"

#include "platform/preview/WavePreviewPlayer.h"

namespace platform {

template <>
WavePreview& Service<WavePreview>::Real() {
    static WavePreviewPlayer player;
    return player;
}

}  // namespace platform

bool PlaySound(const char* sound, void* module, std::uint32_t flags) {
    if (module != nullptr) return false;
    const std::string path = sound != nullptr ? sound : "";
    return platform::Service<platform::WavePreview>::Get().PlaySound(path, flags);
}
