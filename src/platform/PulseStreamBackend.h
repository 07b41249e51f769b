#pragma once
// The output stream on the PulseAudio server's default sink (or PipeWire's PulseAudio
// service), rendered on the server's request by the connection's own loop thread, in small
// blocks over a short server buffer.
//
// SDL2 asks the server for one buffer of latency and refills it a whole buffer at a time, so
// a short buffer drops out; here the buffer the server holds (kPulseTargetFrames) and the
// block rendered at a time (kPulseBlockFrames) are chosen apart. Rendering in the loop thread,
// straight into the server's shared memory, leaves no other thread to wake between the
// server's request and the mixer.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "PulseConnection.h"
#include "StreamBackend.h"
#include "StreamTimeline.h"

namespace platform {

// Frames the server is asked to hold ahead of the sink at 48 kHz (scaled for other rates;
// a benchmark's OutputTuning overrides it, StreamBackend.h), and frames rendered per block.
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
    bool Lost() const override;

  private:
    // Loop thread callbacks.
    static void OnState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);

    bool Connect(const PcmFormat& format);
    // Renders whole blocks for up to `bytes` bytes the server has room for.
    void Fill(std::size_t bytes);

    std::unique_ptr<PulseConnection> connection_;
    pa_stream* stream_ = nullptr;
    SoftwareMixer* mixer_ = nullptr;
    PcmFormat format_;
    std::uint32_t blockFrames_ = kPulseBlockFrames;
    // The loop thread's, or the caller's under the loop lock:
    StreamTimeline timeline_;
    bool started_ = false;
    bool priorityRaised_ = false;
    std::atomic<bool> lost_{false};
};

}  // namespace platform
