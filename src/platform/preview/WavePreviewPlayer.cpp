#include "platform/preview/WavePreviewPlayer.h"

namespace platform {

bool WavePreviewPlayer::PlaySound(const std::string& path, std::uint32_t flags) {
    // The program previews files asynchronously; no other use of the call is offered.
    if (flags != (SND_FILENAME | SND_ASYNC)) return false;
    playback_.reset();
    if (path.empty()) return true;
    if (!session_.Ready()) return false;
    playback_ = std::make_unique<WavePreviewPlayback>(path);
    return true;
}

bool WavePreviewPlayer::Playing() const {
    return playback_ && !playback_->Done();
}

}  // namespace platform
