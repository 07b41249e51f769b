/*
 * Turns a sound file into bytes that SDL can play. Open reads the stream's format, picks the SDL
 * sample format and the conversion it needs, and refuses what has neither. Fill then repeats one
 * cycle while the ring has room: DecodeStretch reads a block into `decoded_`, Convert rewrites it
 * into `converted_` if the format calls for it, and the result goes into the ring. The first read
 * that brings no frames, or fails, marks the ring's end for good.
 */
#include "platform/preview/WavePreviewSource.h"

#include <cstring>
#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr std::uint16_t kWaveFormatIeeeFloat = 3;
// SDL2 plays one to eight channels.
constexpr std::uint16_t kMaxChannels = 8;

}  // namespace

std::unique_ptr<WavePreviewSource> WavePreviewSource::Open(const std::string& path) {
    std::unique_ptr<MediaStream> stream;
    if (path.empty() || MediaStream::Open(path, &stream) != 0) return nullptr;
    const WAVEFORMATEX wave = stream->Format();
    if (wave.nChannels < 1 || wave.nChannels > kMaxChannels || wave.nSamplesPerSec < 1) {
        return nullptr;
    }
    // The media layer's samples are in the machine's byte order, except 24-bit ones, which
    // come packed as wave files store them.
    std::optional<std::pair<SDL_AudioFormat, Conversion>> layout;
    if (wave.wFormatTag == WAVE_FORMAT_PCM) {
        // A width not listed here leaves `layout` empty, so the file is refused below.
        switch (wave.wBitsPerSample) {
            case 8:
                layout = {AUDIO_U8, Conversion::Copy};
                break;
            case 16:
                layout = {AUDIO_S16SYS, Conversion::Copy};
                break;
            // SDL2 has no 24-bit sample format, so these are widened to 32 bits.
            case 24:
                layout = {AUDIO_S32SYS, Conversion::Int24ToInt32};
                break;
            case 32:
                layout = {AUDIO_S32SYS, Conversion::Copy};
                break;
        }
    } else if (wave.wFormatTag == kWaveFormatIeeeFloat) {
        if (wave.wBitsPerSample == 32) layout = {AUDIO_F32SYS, Conversion::Copy};
        if (wave.wBitsPerSample == 64) layout = {AUDIO_F32SYS, Conversion::Float64ToFloat32};
    }
    if (!layout) return nullptr;
    const WavePreviewFormat format{static_cast<int>(wave.nSamplesPerSec), wave.nChannels,
                                   layout->first};
    return std::unique_ptr<WavePreviewSource>(
        new WavePreviewSource(std::move(stream), format, wave.nBlockAlign, layout->second));
}

// `decoded_` holds a stretch as read and `converted_` one as handed on: for 24-bit stereo, 4096 *
// 6 = 24576 and 4096 * 8 = 32768 bytes. For Copy, `converted_` stays empty, which is how Fill
// knows to send `decoded_`.
WavePreviewSource::WavePreviewSource(std::unique_ptr<MediaStream> stream,
                                     const WavePreviewFormat& format, std::uint16_t blockAlign,
                                     Conversion conversion)
    : stream_(std::move(stream)),
      format_(format),
      blockAlign_(blockAlign),
      conversion_(conversion),
      decoded_(kStretchFrames * blockAlign),
      converted_(conversion == Conversion::Copy ? 0 : kStretchFrames * format.FrameBytes()) {}

void WavePreviewSource::Fill(WavePreviewRing& ring) {
    // Room for a full stretch is checked before decoding, since a block once read from the stream
    // must fit: Write takes at most Free() bytes.
    while (!ended_ && ring.Free() >= StretchBytes()) {
        if (!DecodeStretch()) {
            ended_ = true;
            ring.MarkEnd();
            return;
        }
        const std::size_t bytes = converted_.empty() ? decoded_.size() : converted_.size();
        ring.Write(converted_.empty() ? decoded_.data() : converted_.data(), bytes);
    }
}

bool WavePreviewSource::DecodeStretch() {
    // Back to full size, because a short read shrinks the buffer to what it got.
    decoded_.resize(kStretchFrames * blockAlign_);
    std::uint32_t written = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    const HRESULT result = stream_->Read(
        decoded_.data(), static_cast<std::uint32_t>(decoded_.size()), &written, &start, &end);
    // Only whole frames are kept: 10 bytes at 4 bytes a frame make 2 frames, and the buffer is cut
    // to 8 bytes.
    const std::size_t frames = written / blockAlign_;
    // A failing read ends the sound where it fails, as the end of the data would.
    if (result != 0 || frames == 0) return false;
    decoded_.resize(frames * blockAlign_);
    Convert(frames);
    return true;
}

void WavePreviewSource::Convert(std::size_t frames) {
    const std::size_t samples = frames * static_cast<std::size_t>(format_.channels);
    switch (conversion_) {
        case Conversion::Copy:
            return;
        case Conversion::Int24ToInt32:
            converted_.resize(samples * sizeof(std::int32_t));
            for (std::size_t i = 0; i < samples; ++i) {
                const std::uint8_t* in = decoded_.data() + i * 3;
                // The three bytes, lowest first, go to the top of the 32-bit value, so sign and
                // loudness carry over: 01 00 00 becomes 0x00000100, and 00 00 80 becomes
                // 0x80000000, the most negative sample in both widths.
                const std::uint32_t value = (std::uint32_t{in[0]} << 8) |
                                            (std::uint32_t{in[1]} << 16) |
                                            (std::uint32_t{in[2]} << 24);
                std::memcpy(converted_.data() + i * sizeof(value), &value, sizeof(value));
            }
            return;
        case Conversion::Float64ToFloat32:
            converted_.resize(samples * sizeof(float));
            for (std::size_t i = 0; i < samples; ++i) {
                double wide = 0;
                // Copied through memcpy because the buffers are plain bytes, not objects of the
                // sample's type.
                std::memcpy(&wide, decoded_.data() + i * sizeof(wide), sizeof(wide));
                const auto narrow = static_cast<float>(wide);
                std::memcpy(converted_.data() + i * sizeof(narrow), &narrow, sizeof(narrow));
            }
            return;
    }
}

}  // namespace platform
