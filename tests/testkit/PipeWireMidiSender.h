#pragma once
// A MIDI source of the tests' own in the PipeWire graph, as a pad controller behind the MIDI
// bridge would be: a filter node with one MIDI output port that sends the notes it is given in
// its next graph cycle, each at its frame within the cycle. Batukey's input links every MIDI
// source by default, so the notes reach it without a link of the sender's making.

#include <pipewire/pipewire.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/output/PipeWireConnection.h"

struct spa_io_position;

namespace testkit {

struct SentNote {
    std::uint8_t note = 36;
    std::uint8_t velocity = 127;
    std::uint32_t offsetFrames = 0;  // from the start of the cycle that sends it
};

class PipeWireMidiSender {
  public:
    // A node of that name in the session's graph; throws std::runtime_error when the server
    // does not take it.
    explicit PipeWireMidiSender(const char* nodeName = "batukey-test-pads");
    ~PipeWireMidiSender();
    PipeWireMidiSender(const PipeWireMidiSender&) = delete;
    PipeWireMidiSender& operator=(const PipeWireMidiSender&) = delete;

    // Waits until the graph runs the sender (an input was linked to it); false after `patience`.
    bool WaitUntilRunning(std::chrono::milliseconds patience) const;
    // Sends `notes` as note-ons in the next cycle and returns at once; a send still waiting for
    // its cycle is replaced.
    void Send(std::vector<SentNote> notes);
    // The moment on the steady clock the last notes sent were placed at (their cycle's start,
    // each note `offsetFrames` after it); nothing while they wait for their cycle.
    std::optional<std::int64_t> SentNs() const;
    // The graph's rate in the last cycle run, frames per second.
    std::uint32_t Rate() const { return rate_.load(std::memory_order_acquire); }

  private:
    static const pw_filter_events& FilterEvents();
    static void OnProcess(void* self, spa_io_position* position) noexcept;
    // Writes the waiting notes (if any) into the port's buffer of this cycle.
    void WriteCycle(const spa_io_position& position) noexcept;

    platform::PipeWireConnection connection_{"midi-sender"};
    pw_filter* filter_ = nullptr;
    spa_hook filterListener_{};
    void* port_ = nullptr;
    std::mutex mutex_;  // the process callback only tries it: a test client may skip a cycle
    std::vector<SentNote> waiting_;
    std::atomic<bool> pending_{false};
    std::atomic<std::int64_t> sentNs_{0};
    std::atomic<std::uint32_t> rate_{48000};
    std::atomic<bool> running_{false};
};

}  // namespace testkit
