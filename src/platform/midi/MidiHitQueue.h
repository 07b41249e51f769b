#pragma once
// The notes struck on the MIDI input, handed from PipeWire's real-time thread to the thread
// that plays them, with no lock and no allocation: a fixed ring of one writer and one reader.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/mixer/RingIndices.h"

namespace platform {

struct MidiHit {
    std::uint8_t note = 0;
    std::uint8_t velocity = 0;
    std::int64_t timeNs = 0;  // when the graph placed the note, on the steady clock
    std::uint64_t cycle = 0;  // the graph cycle that carried it
};

class MidiHitQueue {
  public:
    // More notes than two hands strike between two turns of the event loop.
    static constexpr std::size_t kCapacity = 256;

    // Writer (the real-time thread): false, counting it lost, when the ring is full.
    bool Push(const MidiHit& hit) noexcept;
    // Reader: the oldest hit not read yet.
    std::optional<MidiHit> Pop() noexcept;
    // Hits that found the ring full.
    std::uint64_t Lost() const noexcept { return lost_.load(std::memory_order_relaxed); }

  private:
    RingIndices indices_{kCapacity};
    std::array<MidiHit, kCapacity> hits_{};
    std::atomic<std::uint64_t> lost_{0};
};

}  // namespace platform
