#include "platform/preview/WavePreview.h"

#include <atomic>

#include "platform/preview/WavePreviewPlayer.h"

namespace platform {

namespace {

std::atomic<WavePreview*> installed{nullptr};

// Made on first use, so a program that never previews never starts SDL's audio for it.
WavePreview& SdlPlayer() {
    static WavePreviewPlayer player;
    return player;
}

}  // namespace

WavePreview& ActiveWavePreview() {
    WavePreview* preview = installed.load();
    return preview != nullptr ? *preview : SdlPlayer();
}

void SetActiveWavePreview(WavePreview* preview) {
    installed.store(preview);
}

}  // namespace platform

bool PlaySound(const char* sound, void* module, std::uint32_t flags) {
    if (module != nullptr) return false;
    return platform::ActiveWavePreview().PlaySound(sound != nullptr ? sound : "", flags);
}
