#pragma once
// The sound file of a preview, decoded through the media layer, so the preview plays whatever
// the program's reader can read. Samples are handed on in a form SDL takes (8-bit unsigned,
// 16-bit, 32-bit integer or 32-bit float), in the file's own channel count and rate: SDL
// converts them for the device.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaStream.h"
#include "platform/preview/WavePreviewRing.h"

namespace platform {

struct WavePreviewFormat {
    int rate = 0;
    int channels = 0;
    SDL_AudioFormat sdlFormat = 0;

    std::size_t FrameBytes() const {
        return static_cast<std::size_t>(channels) * SDL_AUDIO_BITSIZE(sdlFormat) / 8;
    }
};

class WavePreviewSource {
  public:
    // Frames decoded at a time: about a tenth of a second at common rates.
    static constexpr std::size_t kStretchFrames = 4096;

    // nullptr when the media layer cannot open the file or hands out samples SDL cannot take.
    static std::unique_ptr<WavePreviewSource> Open(const std::string& path);

    const WavePreviewFormat& Format() const { return format_; }
    // Bytes of one decoded stretch as handed on; a ring needs room for one at least.
    std::size_t StretchBytes() const { return kStretchFrames * format_.FrameBytes(); }

    // Decodes into `ring` while it has room for a whole stretch; once the data ends, or the
    // media layer fails, marks the ring's end.
    void Fill(WavePreviewRing& ring);
    bool Ended() const { return ended_; }

  private:
    // How the media layer's samples become the ones handed on.
    enum class Conversion { Copy, Int24ToInt32, Float64ToFloat32 };

    WavePreviewSource(std::unique_ptr<MediaStream> stream, const WavePreviewFormat& format,
                      std::uint16_t blockAlign, Conversion conversion);
    // Decodes and converts one stretch; false once no data is left.
    bool DecodeStretch();
    void Convert(std::size_t frames);

    const std::unique_ptr<MediaStream> stream_;
    const WavePreviewFormat format_;
    const std::uint16_t blockAlign_;
    const Conversion conversion_;
    std::vector<std::uint8_t> decoded_;
    std::vector<std::uint8_t> converted_;
    bool ended_ = false;
};

}  // namespace platform
