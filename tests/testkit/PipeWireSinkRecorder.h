#pragma once
// What the PipeWire test desktop's null sink plays, recorded from its monitor by a stream of
// PipeWire's own, for as long as a run lasts.
//
// The recorder that goes through pipewire-pulse loses whole graph cycles of what the sink
// played now and then on a busy machine (its client at normal priority falls behind), and
// they come out as silence that the sink never played; it also holds the graph at that layer's
// 256-frame floor. This one copies each cycle's buffer on PipeWire's real-time thread into
// memory taken at the start, and asks for the longest cycle, so that it never shortens the
// graph's.

#include <pipewire/pipewire.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/output/PipeWireConnection.h"
#include "testkit/SinkRecorder.h"

namespace testkit {

class PipeWireSinkRecorder {
  public:
    // Records the null sink's monitor as 16-bit mono at `rate`, at most `seconds` of it, and
    // returns once the first buffer arrived; throws std::runtime_error when the recording does
    // not start.
    PipeWireSinkRecorder(int rate, int seconds);
    ~PipeWireSinkRecorder();
    PipeWireSinkRecorder(const PipeWireSinkRecorder&) = delete;
    PipeWireSinkRecorder& operator=(const PipeWireSinkRecorder&) = delete;

    // Everything recorded since the start or the last Clear.
    SinkRecording Take() const;
    void Clear();
    // Frames the sink played after the memory was full, which the recording lacks.
    std::uint64_t FramesBeyondCapacity() const;

  private:
    // Where a cycle's buffer begins in the recording, and when the sink played its first frame.
    struct Stamp {
        std::uint64_t firstFrame;
        std::int64_t playedNs;
    };

    static const pw_stream_events& StreamEvents();
    static void OnProcess(void* self) noexcept;
    static void OnStateChanged(void* self, pw_stream_state old, pw_stream_state state,
                               const char* error) noexcept;
    void Append(const std::int16_t* samples, std::uint64_t frames, std::int64_t playedNs) noexcept;
    bool Connect();
    void WaitUntilLive() const;
    void Disconnect();

    const int rate_;
    platform::PipeWireConnection connection_{"sink-recorder"};
    pw_stream* stream_ = nullptr;
    spa_hook streamListener_{};
    std::atomic<bool> failed_{false};

    // Written by the real-time thread only; read by the others up to the published counts.
    std::vector<std::int16_t> samples_;
    std::vector<Stamp> stamps_;
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<std::uint64_t> stampCount_{0};
    std::atomic<std::uint64_t> beyondCapacity_{0};
    std::uint64_t clearedAt_ = 0;
};

}  // namespace testkit
