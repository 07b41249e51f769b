#pragma once
// The program's wave playback: each preview plays once on the system's default output through
// a device of its own, so it never touches the mixer or its device. A new preview stops the
// one before it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/output/SdlAudioSession.h"
#include "platform/preview/WavePreview.h"
#include "platform/preview/WavePreviewPlayback.h"

namespace platform {

class WavePreviewPlayer : public WavePreview {
  public:
    bool PlaySound(const std::string& path, std::uint32_t flags) override;

    // A preview is under way: its file is being opened or its sound is playing.
    bool Playing() const;

  private:
    SdlAudioSession session_;
    std::unique_ptr<WavePreviewPlayback> playback_;  // after the session: it goes first
};

}  // namespace platform
