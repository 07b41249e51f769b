#pragma once
// The output stream on a PipeWire sink, natively: a pw_stream whose process callback renders
// the mixer straight into the buffer it hands to the graph, on PipeWire's own real-time thread,
// in every graph cycle.
//
// Through PipeWire's PulseAudio layer a stream is held at a quantum of 256 frames or more, and
// SDL's PipeWire driver fills a whole 1024-frame buffer at a time; here the stream asks the
// graph for a short cycle itself (node.latency) and renders in small blocks.

#include <pipewire/pipewire.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/output/BufferWatermark.h"
#include "platform/output/PipeWireConnection.h"
#include "platform/output/PipeWireConnectionAhead.h"
#include "platform/output/RecentPauses.h"
#include "platform/output/StreamBackend.h"
#include "platform/output/StreamTimeline.h"

struct spa_io_clock;
struct spa_io_position;

namespace platform {

// The graph cycle the stream asks for, in frames at 48 kHz whatever the stream's rate, and
// frames rendered per block (scaled for other rates). The graph rounds a cycle down to a power of
// two, so the cycle doubles each time the stream misses one (a machine busy with other work), as
// far as the longest: 43 ms, past which a drum key is too late to play along with anyway; after a
// quiet spell it halves again, step by step (BufferWatermark.h). A benchmark's OutputTuning
// (StreamBackend.h) fixes the cycle instead.
constexpr std::uint32_t kPipeWireLatencyFrames = 128;
constexpr std::uint32_t kPipeWireLongestLatencyFrames = 2048;
constexpr std::uint32_t kPipeWireBlockFrames = 64;

class PipeWireStreamBackend : public StreamBackend {
  public:
    // Plays on the sink of that node name, or on the default sink when empty; `ahead`, when
    // given, supplies the connections the stream opens on.
    explicit PipeWireStreamBackend(std::string sink = {},
                                   std::shared_ptr<PipeWireConnectionAhead> ahead = nullptr);
    ~PipeWireStreamBackend() override;
    PipeWireStreamBackend(const PipeWireStreamBackend&) = delete;
    PipeWireStreamBackend& operator=(const PipeWireStreamBackend&) = delete;

    // Plays at the rate the graph runs the sinks at whatever rate `wanted` asks for, so the
    // graph has nothing to resample (the mixer resamples each sound anyway). Takes over the
    // stream made by Prepare when it plays the format `wanted` would play in.
    bool Open(const PcmFormat& wanted, SoftwareMixer& mixer, PcmFormat* granted) override;
    // Opens the stream ahead of need, without a mixer: it plays silence in the graph until an
    // Open takes it over and Start, so that the first sound does not wait for the graph to
    // take up a new stream. False when no sink can be had.
    bool Prepare(const PcmFormat& wanted);
    // A stream only prepared is not open: it renders no mixer.
    bool IsOpen() const override { return stream_ != nullptr && mixer_ != nullptr; }
    void Start() override;
    // Leaves a stream only prepared as it is, for the next Open.
    void Close() override;
    bool Lost() const override;

    // The graph cycle the stream asks for now, in frames at 48 kHz.
    std::uint32_t LatencyFrames() const noexcept {
        return latencyFrames_.load(std::memory_order_relaxed);
    }

  private:
    static const pw_stream_events& StreamEvents();
    // Loop thread events.
    static void OnStateChanged(void* self, pw_stream_state old, pw_stream_state state,
                               const char* error) noexcept;
    static void OnIoChanged(void* self, std::uint32_t id, void* area, std::uint32_t size) noexcept;
    static void OnLatencyChanged(void* self, std::uint64_t count) noexcept;
    // The real-time thread's, once per graph cycle.
    static void OnProcess(void* self) noexcept;

    // Open in the format `wanted` plays in, not lost, and rendering no mixer yet.
    bool Prepared(const PcmFormat& wanted) const;
    // `wanted` at the graph's rate, where the connection knows it.
    PcmFormat Played(const PcmFormat& wanted) const;
    // Connects the stream in format_ and waits until the server has it.
    bool Connect();
    // Ends the stream, prepared or open, and the connection.
    void Disconnect();
    pw_properties* StreamProperties() const;
    // Under the loop lock: tells the graph the cycle the stream asks for now.
    void AskLatency();
    // What the graph's cycle says before the stream renders in it: a new cycle length, a cycle
    // missed, or a quiet spell long enough to ask for a shorter cycle.
    void FollowCycle(const spa_io_position& position, bool started, std::int64_t nowNs) noexcept;
    // True when the graph ran a cycle without this stream since its last one.
    bool MissedCycle(const spa_io_position& position) noexcept;
    // True when the stream's frames of this cycle were queued after the next cycle began: the
    // sink played that cycle without them.
    bool FinishedLate(const spa_io_clock& clock, std::int64_t nowNs) const noexcept;
    // The sink played a cycle without the stream's frames; `pauseNs`: how long the stream
    // stood still then.
    void Underflowed(const spa_io_clock& clock, std::int64_t nowNs, std::int64_t pauseNs) noexcept;
    // Tells the loop thread to ask the graph for the watermark's cycle.
    void AskForWatermark() noexcept;
    // Renders `mixer` into the buffer, silence where it is null.
    void Render(pw_buffer* buffer, SoftwareMixer* mixer) noexcept;

    std::string sink_;
    const std::shared_ptr<PipeWireConnectionAhead> ahead_;
    std::unique_ptr<PipeWireConnection> connection_;
    pw_stream* stream_ = nullptr;
    spa_hook streamListener_{};
    spa_source* latencyChanged_ = nullptr;
    SoftwareMixer* mixer_ = nullptr;  // read by the real-time thread once started_
    std::atomic<bool> started_{false};
    PcmFormat format_;
    std::uint32_t blockFrames_ = kPipeWireBlockFrames;
    std::atomic<std::uint32_t> latencyFrames_{kPipeWireLatencyFrames};  // the watermark's
    std::atomic<spa_io_position*> position_{nullptr};
    // The real-time thread's:
    BufferWatermark watermark_;
    StreamTimeline timeline_;
    std::uint64_t seenDuration_ = 0;  // the graph's cycle, in frames at its rate
    const spa_io_position* seenPosition_ = nullptr;
    std::uint32_t seenClockId_ = 0;
    std::uint64_t nextCyclePosition_ = 0;  // 0: no cycle seen yet
    RecentPauses cycles_;                  // the graph's cycles that called the stream
    // The loop thread's, or the caller's under the loop lock:
    bool connected_ = false;
    std::atomic<bool> lost_{false};
};

}  // namespace platform
