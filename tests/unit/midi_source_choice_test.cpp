// The MIDI sources chosen, as the menu sets them and the settings file keeps them.

#include <gtest/gtest.h>

#include "platform/midi/MidiSourceChoice.h"

namespace {

using platform::MidiSourceChoice;

// Checks that a choice of MIDI sources survives being written as a settings string and read back,
// and that it accepts the right source names. The choices are plain values built by All, None and
// One, so no MIDI source has to exist.
TEST(MidiSourceChoice, TheSettingsValueComesBackAsTheSameChoice) {
    struct Case {
        const char* what;
        MidiSourceChoice choice;
        std::string setting;
    };
    const Case cases[] = {
        {"every source, the default: nothing written", MidiSourceChoice::All(), ""},
        {"none", MidiSourceChoice::None(), "-"},
        {"one source", MidiSourceChoice::One("Launchpad Mini:Launchpad Mini MIDI 1"),
         "Launchpad Mini:Launchpad Mini MIDI 1"},
        {"one source of an accented name", MidiSourceChoice::One("Bateria eletrônica"),
         "Bateria eletrônica"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.choice.ToSetting(), c.setting);
        // The way back needs its own check: the empty string must become All and "-" must become
        // None, not a source of that name.
        EXPECT_EQ(MidiSourceChoice::FromSetting(c.setting), c.choice);
    }
}

TEST(MidiSourceChoice, TakesTheSourcesItNames) {
    struct Case {
        const char* what;
        MidiSourceChoice choice;
        // The name a source reports; it may be empty, which All still takes.
        const char* source;
        bool takes;
    };
    const Case cases[] = {
        {"every source takes any", MidiSourceChoice::All(), "Pads", true},
        {"every source takes one of no name", MidiSourceChoice::All(), "", true},
        {"none takes none", MidiSourceChoice::None(), "Pads", false},
        {"one takes itself", MidiSourceChoice::One("Pads"), "Pads", true},
        {"one takes no other", MidiSourceChoice::One("Pads"), "Keys", false},
        {"names are matched exactly", MidiSourceChoice::One("Pads"), "pads", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One compares the whole name and its case, so "Pads" refuses "pads".
        EXPECT_EQ(c.choice.Takes(c.source), c.takes);
    }
}

}  // namespace
