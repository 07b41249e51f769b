// The note-ons read from MIDI messages and the gain a strike's velocity gives.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/midi/MidiNote.h"

namespace {

// Checks with two tables how a strike is read and how loud it plays. ReadNoteOn takes a message's
// bytes and gives a note and velocity, or nothing when the message is no strike; VelocityGain
// turns such a velocity into a factor for the sound. Both are called directly, with no MIDI device
// and no shared state.
TEST(MidiNoteOn, OnlyANoteOnWithAVelocityStrikes) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool strikes;
        std::uint8_t note;
        std::uint8_t velocity;
    };
    const Case cases[] = {
        {"note-on, channel 1", {0x90, 36, 100}, true, 36, 100},
        {"note-on, channel 10 (drums)", {0x99, 38, 127}, true, 38, 127},
        {"lowest note, softest strike", {0x90, 0, 1}, true, 0, 1},
        {"note-on of velocity 0 is a note-off", {0x90, 36, 0}, false, 0, 0},
        {"note-off", {0x80, 36, 64}, false, 0, 0},
        {"polyphonic pressure", {0xA0, 36, 64}, false, 0, 0},
        {"control change", {0xB0, 7, 100}, false, 0, 0},
        {"clock", {0xF8}, false, 0, 0},
        {"cut short", {0x90, 36}, false, 0, 0},
        {"empty", {}, false, 0, 0},
        {"a status byte where the note goes", {0x90, 0x90, 64}, false, 0, 0},
        {"a status byte where the velocity goes", {0x90, 36, 0x80}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = platform::ReadNoteOn(c.bytes.data(), c.bytes.size());
        // Fatal, so that a strike wrongly missed is not dereferenced below.
        ASSERT_EQ(read.has_value(), c.strikes);
        if (!read) continue;
        EXPECT_EQ(read->note, c.note);
        EXPECT_EQ(read->velocity, c.velocity);
    }
    // The length alone would pass for a full message, so the null pointer itself has to be
    // refused.
    EXPECT_FALSE(platform::ReadNoteOn(nullptr, 3));
}

TEST(MidiVelocityGain, FollowsTheSquareOfTheVelocityUpToThePadsOwnLevel) {
    struct Case {
        std::uint8_t velocity;
        float gain;
    };
    const Case cases[] = {
        {127, 1.0f},
        {0, 0.0f},
        {1, 1.0f / (127.0f * 127.0f)},
        {64, (64.0f / 127.0f) * (64.0f / 127.0f)},  // about -12 dB
        {32, (32.0f / 127.0f) * (32.0f / 127.0f)},  // about -24 dB
        {255, 1.0f},                                // never louder than the pad
    };
    for (const Case& c : cases) {
        // Widened to int because a std::uint8_t would be printed as a character.
        SCOPED_TRACE(int{c.velocity});
        EXPECT_FLOAT_EQ(platform::VelocityGain(c.velocity), c.gain);
    }
    // 40 * log10(64 / 127) is about -11.90 dB.
    EXPECT_NEAR(20.0 * std::log10(platform::VelocityGain(64)), -11.9, 0.05);
    // Starts at 1 because each velocity is compared with the one below it. The gain must rise
    // strictly, so two neighbouring velocities rounded to the same gain would fail.
    for (int velocity = 1; velocity <= 127; ++velocity) {
        ASSERT_GT(platform::VelocityGain(static_cast<std::uint8_t>(velocity)),
                  platform::VelocityGain(static_cast<std::uint8_t>(velocity - 1)));
    }
}

}  // namespace
