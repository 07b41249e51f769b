#pragma once
// The output stream on the PulseAudio server's default sink (or PipeWire's PulseAudio
// service), played by a thread of its own in small blocks over a short server buffer.
//
// SDL2 asks the server for one buffer of latency and refills it a whole buffer at a time, so
// a short buffer drops out; here the buffer the server holds (kPulseTargetFrames) and the
// block written at a time (kPulseBlockFrames) are chosen apart, and the thread tops the
// buffer up every block.

#include <pulse/simple.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "StreamBackend.h"
#include "StreamTimeline.h"

namespace platform {

// Frames the server is asked to hold ahead of the sink at 48 kHz (scaled for other rates;
// a benchmark's OutputTuning overrides it, StreamBackend.h), and frames rendered per block.
// Chosen by bench_latency on a PulseAudio null sink with 8 keys struck 10 times a second: 384
// frames gave 9 ms but 2 gaps in 20 s, 576 frames 1 gap in 30 s, 768 frames none in 50 s at a
// key-to-sink median of 14 ms. A drum that never drops out comes first.
constexpr std::uint32_t kPulseTargetFrames = 768;
constexpr std::uint32_t kPulseBlockFrames = 96;

class PulseStreamBackend : public StreamBackend {
  public:
    PulseStreamBackend() = default;
    ~PulseStreamBackend() override;
    PulseStreamBackend(const PulseStreamBackend&) = delete;
    PulseStreamBackend& operator=(const PulseStreamBackend&) = delete;

    // True when a PulseAudio server answers (PULSE_SERVER or the user's own).
    static bool ServerAvailable();

    HRESULT Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) override;
    bool IsOpen() const override { return stream_ != nullptr; }
    void Start() override;
    void Close() override;
    bool Lost() const override { return lost_.load(std::memory_order_acquire); }

  private:
    void Play();

    pa_simple* stream_ = nullptr;
    SoftwareMixer* mixer_ = nullptr;
    PcmFormat format_;
    std::uint32_t blockFrames_ = kPulseBlockFrames;
    std::vector<std::uint8_t> block_;
    StreamTimeline timeline_;  // the playing thread's
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> lost_{false};
};

}  // namespace platform
