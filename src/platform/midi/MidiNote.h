#pragma once
// The one MIDI message a drum pad sends that Batukey plays: a note-on, and the gain its
// velocity gives the strike.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

struct NoteOn {
    std::uint8_t note = 0;      // 0..127
    std::uint8_t velocity = 0;  // 1..127
};

// The note-on that `bytes` carry, on any channel; nothing for any other message, and for a
// note-on of velocity 0, which controllers send for a note-off.
std::optional<NoteOn> ReadNoteOn(const std::uint8_t* bytes, std::size_t size) noexcept;

// The gain of a strike of `velocity`: (velocity / 127)², so 127 plays the pad at its own
// volume, 64 about 12 dB softer and 32 about 24 dB softer, as a drum answers a lighter hand.
float VelocityGain(std::uint8_t velocity) noexcept;

}  // namespace platform
