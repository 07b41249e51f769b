#pragma once
// The test back end's output stream: nothing plays by itself; the test pulls frames out of the
// mixer with Render, so playback is checked exactly on the rendered samples.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/mixer/MixerVoice.h"
#include "platform/output/StreamBackend.h"

namespace platform {

class ManualStreamBackend : public StreamBackend {
  public:
    // `grantOnly`: the format every Open grants whatever is asked (a device with one format).
    explicit ManualStreamBackend(std::optional<PcmFormat> grantOnly = std::nullopt);

    bool Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) override;
    bool IsOpen() const override;
    void Start() override;
    void Close() override;
    bool Lost() const override;

    // ---- for tests ----
    bool IsStarted() const;
    // The format the stream was last opened in.
    PcmFormat Format() const;
    // How many times the stream was opened.
    int OpenCount() const;

    // Mixes `frames` frames and returns them interleaved in the stream's format. A stream
    // that is closed, not started or lost renders silence and moves no voice. Sounds waiting
    // to start begin at the first frame, unless `firstFrameTriggerNs` says which trigger
    // moment (on the active clock's NowNs timeline) that frame answers to
    // (SoftwareMixer::Render).
    std::vector<std::uint8_t> Render(std::uint32_t frames,
                                     std::int64_t firstFrameTriggerNs = kStartAtOnce);
    // The same, as samples scaled to -1 .. 1 (16-bit: value / 32768; 8-bit: (value-128) / 128).
    std::vector<float> RenderFloat(std::uint32_t frames,
                                   std::int64_t firstFrameTriggerNs = kStartAtOnce);
    // The same, as 16-bit samples (8-bit streams: (value - 128) * 256).
    std::vector<std::int16_t> RenderInt16(std::uint32_t frames,
                                          std::int64_t firstFrameTriggerNs = kStartAtOnce);
    // Render into `out` (room for `frames` frames in Format()), allocating nothing, as a real
    // stream's callback does.
    void RenderInto(std::uint8_t* out, std::uint32_t frames,
                    std::int64_t firstFrameTriggerNs = kStartAtOnce);

    // The device disappears: the open stream is lost, and opening fails until Reconnect.
    void SimulateRemoval();
    void Reconnect();

  private:
    void RenderLocked(std::uint8_t* out, std::uint32_t frames, std::int64_t firstFrameTriggerNs);

    mutable std::mutex mutex_;
    const std::optional<PcmFormat> grantOnly_;
    SoftwareMixer* mixer_ = nullptr;
    PcmFormat format_{44100, 2, 16};
    int opens_ = 0;
    bool started_ = false;
    bool removed_ = false;
    bool lost_ = false;
};

}  // namespace platform
