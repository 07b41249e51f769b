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
#include <utility>

#include "platform/output/BufferWatermark.h"
#include "platform/output/PulseConnection.h"
#include "platform/output/PulseConnectionAhead.h"
#include "platform/output/RecentPauses.h"
#include "platform/output/StreamBackend.h"
#include "platform/output/StreamTimeline.h"

namespace platform {

// Frames the server is asked to hold ahead of the sink at 48 kHz (scaled for other rates),
// and frames rendered per block. The stream starts with the short buffer; each time it runs
// dry (the server's requests came too late, on a machine busy with other work) the buffer
// grows by half, as far as the long one: 85 ms, past which a drum key is too late to play
// along with anyway. After a quiet spell it steps back down (BufferWatermark.h). The short
// one plays without gaps on an idle machine (bench_latency; bench/results/ has the figures).
// A benchmark's OutputTuning (StreamBackend.h) fixes the buffer instead.
constexpr std::uint32_t kPulseTargetFrames = 384;
constexpr std::uint32_t kPulseLongestTargetFrames = 4096;
// Where the render thread gets no real-time scheduling it starts with a longer buffer: other
// work on the machine delays it by several milliseconds at a time.
constexpr std::uint32_t kPulseNormalPriorityFrames = 576;
constexpr std::uint32_t kPulseBlockFrames = 96;

class PulseStreamBackend : public StreamBackend {
  public:
    // `ahead`, when given, supplies the connections the stream opens on.
    explicit PulseStreamBackend(std::shared_ptr<PulseConnectionAhead> ahead = nullptr)
        : ahead_(std::move(ahead)) {}
    ~PulseStreamBackend() override;
    PulseStreamBackend(const PulseStreamBackend&) = delete;
    PulseStreamBackend& operator=(const PulseStreamBackend&) = delete;

    bool Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) override;
    bool IsOpen() const override { return stream_ != nullptr; }
    void Start() override;
    void Close() override;
    bool Lost() const override;

    // Frames the server is asked to hold now at the stream's rate.
    std::uint32_t TargetFrames() const noexcept {
        return targetFrames_.load(std::memory_order_relaxed);
    }

  private:
    // Loop thread callbacks.
    static void OnState(pa_stream* stream, void* self) noexcept;
    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self) noexcept;
    static void OnUnderflow(pa_stream* stream, void* self) noexcept;

    // Connects a corked stream in format_ to the server and waits until it is ready.
    bool Connect();
    pa_buffer_attr BufferAttributes() const noexcept;
    // Once the render thread's priority is known: the longer buffer where it is normal.
    void FitBufferToPriority(pa_stream* stream) noexcept;
    // Asks the server to hold what the watermark says now.
    void AskForBuffer(pa_stream* stream) noexcept;
    // Renders whole blocks for up to `bytes` bytes the server has room for.
    void Fill(std::size_t bytes) noexcept;

    const std::shared_ptr<PulseConnectionAhead> ahead_;
    std::unique_ptr<PulseConnection> connection_;
    pa_stream* stream_ = nullptr;
    SoftwareMixer* mixer_ = nullptr;
    PcmFormat format_;
    std::uint32_t blockFrames_ = kPulseBlockFrames;
    std::atomic<std::uint32_t> targetFrames_{kPulseTargetFrames};  // the watermark's, for others
    // The loop thread's, or the caller's under the loop lock:
    BufferWatermark watermark_;
    StreamTimeline timeline_;
    RecentPauses requests_;  // the server's requests for data
    // Written by the caller only (under the loop lock), so the caller may read it without.
    std::atomic<bool> started_{false};
    bool bufferFitted_ = false;
    std::atomic<bool> lost_{false};
};

}  // namespace platform
