/*
 * Picks playable note-ons out of raw MIDI bytes and turns their velocity into a gain.
 */
#include "platform/midi/MidiNote.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint8_t kNoteOnStatus = 0x90;
constexpr std::uint8_t kStatusMask = 0xF0;
constexpr std::uint8_t kDataMask = 0x80;  // set in a status byte, clear in a data byte
constexpr float kTopVelocity = 127.0f;

}  // namespace

std::optional<NoteOn> ReadNoteOn(const std::uint8_t* bytes, std::size_t size) noexcept {
    // The size is tested before any byte is read. The mask drops the channel, so 0x99 passes as
    // 0x90.
    if (bytes == nullptr || size < 3 || (bytes[0] & kStatusMask) != kNoteOnStatus) {
        return std::nullopt;
    }
    if ((bytes[1] & kDataMask) != 0 || (bytes[2] & kDataMask) != 0 || bytes[2] == 0) {
        return std::nullopt;
    }
    return NoteOn{bytes[1], bytes[2]};
}

float VelocityGain(std::uint8_t velocity) noexcept {
    // Capped at 127, so the gain never exceeds 1.
    const float level = std::min(static_cast<float>(velocity), kTopVelocity) / kTopVelocity;
    return level * level;
}

}  // namespace platform
