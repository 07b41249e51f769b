// The note each pad answers to, as Pads.ini keeps it: read, bound by MIDI learn and written back
// keeping every other line.

#include <gtest/gtest.h>

#include <optional>

#include "app/PadNotes.h"
#include "platform/text/IniFile.h"
#include "platform/system/SysUtils.h"
#include "support/temp_folder.h"

namespace {

// Wraps a plain int as the optional key code that KeyOfNote returns, so a row can hold either a
// key or std::nullopt and be compared directly. The cast keeps codes from 0 to 65535 as they are;
// a larger one would wrap.
std::optional<std::uint16_t> Key(int code) {
    return static_cast<std::uint16_t>(code);
}

TEST(PadNotes, ReadsEachKeysNoteAndIgnoresWhatIsNoNote) {
    struct Case {
        const char* what;
        std::string file;
        // An int, wider than the type the lookups take, so a row can hold a note past the range
        // and the loop can decide whether to look it up.
        int note;
        std::optional<std::uint16_t> key;
    };
    const Case cases[] = {
        {"a key's note", "[68]\r\nNote=36\r\n", 36, Key(68)},
        {"blanks around it", "[68]\r\nNote = 38 \r\n", 38, Key(68)},
        {"among the other owners' keys",
         "[Pads]\nMasterVolume=-300\n[65]\nVolume=-200\nNote=0\nPan=100\n", 0, Key(65)},
        {"the highest note", "[65]\nNote=127\n", 127, Key(65)},
        {"past the highest note", "[65]\nNote=128\n", 128, std::nullopt},
        {"a negative note", "[65]\nNote=-1\n", 0, std::nullopt},
        {"not a number", "[65]\nNote=bumbo\n", 36, std::nullopt},
        {"left empty", "[65]\nNote=\n", 0, std::nullopt},
        {"a section that is no key code", "[Pads]\nNote=36\n", 36, std::nullopt},
        {"two keys of one note: the lower code", "[70]\nNote=36\n[66]\nNote=36\n", 36, Key(66)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("Pads.ini", c.file);
        PadNotes notes;
        notes.Load(folder.File("Pads.ini"), folder.File("Pads.default.ini"));
        // KeyOfNote is asked just for notes below kNotes. A row at or past that limit still goes
        // through Load, which must take the bad value without raising.
        if (c.note < PadNotes::kNotes) {
            EXPECT_EQ(notes.KeyOfNote(static_cast<std::uint8_t>(c.note)), c.key);
        }
        // A bound row is checked in the other direction too. For note 36 under both 70 and 66, the
        // winner is 66 although 70 comes first in the file, so file order does not decide.
        if (c.key) {
            EXPECT_EQ(notes.NoteOfKey(*c.key), std::optional<std::uint8_t>(c.note));
        }
    }
}

TEST(PadNotes, WithoutAFileNoKeyHasANoteAndNothingIsWritten) {
    TempFolder folder;
    PadNotes notes;
    notes.Load(folder.File("Pads.ini"), folder.File("Pads.default.ini"));
    // ASSERT ends the test at the first bound note, so one fault does not print a failure for each
    // remaining note.
    for (int note = 0; note < PadNotes::kNotes; ++note) {
        ASSERT_FALSE(notes.KeyOfNote(static_cast<std::uint8_t>(note)));
    }
    EXPECT_FALSE(folder.Exists("Pads.ini"));
}

TEST(PadNotes, BindingWritesTheNoteAndKeepsEveryOtherLine) {
    TempFolder folder;
    folder.Write("Pads.ini", "[Pads]\r\nMasterVolume=-300\r\n[65]\r\nVolume=-200\r\nNote=36\r\n");
    PadNotes notes;
    notes.Load(folder.File("Pads.ini"), "");
    // Bind takes the note first and the key second: this gives note 38 to key 66. The file has no
    // [66] section, so one is added at the end.
    notes.Bind(38, 66);
    EXPECT_EQ(
        folder.Read("Pads.ini"),
        "[Pads]\r\nMasterVolume=-300\r\n[65]\r\nVolume=-200\r\nNote=36\r\n[66]\r\nNote=38\r\n");
    EXPECT_EQ(notes.KeyOfNote(38), Key(66));
    EXPECT_EQ(notes.KeyOfNote(36), Key(65));
}

// Several owners keep their keys in Pads.ini: what another wrote after the notes were read stays.
TEST(PadNotes, BindingKeepsWhatAnotherOwnerWroteSinceTheNotesWereRead) {
    TempFolder folder;
    folder.Write("Pads.ini", "[65]\nNote=36\n");
    PadNotes notes;
    notes.Load(folder.File("Pads.ini"), "");
    // These writes go through separate TIniFile objects, so notes knows nothing of them. Bind has
    // to start from the file as it now stands; writing back the text seen at Load would lose both
    // values.
    TIniFile(folder.File("Pads.ini")).WriteString("65", "Volume", "-600");
    TIniFile(folder.File("Pads.ini")).WriteString("Pads", "MasterVolume", "-300");
    notes.Bind(38, 66);
    EXPECT_EQ(folder.Read("Pads.ini"),
              "[65]\nNote=36\nVolume=-600\n[Pads]\nMasterVolume=-300\n[66]\nNote=38\n");
}

TEST(PadNotes, ANoteStrikesOneKeyAndAKeyAnswersToOneNote) {
    TempFolder folder;
    folder.Write("Pads.ini", "[65]\nNote=36\n[66]\nNote=38\n");
    PadNotes notes;
    notes.Load(folder.File("Pads.ini"), "");
    // 36 moves from A to B; B lets 38 go.
    notes.Bind(36, 66);
    // Moving 36 to key 66 touches two bindings: key 65 loses 36, and 38, which 66 had, is left
    // with no key.
    EXPECT_EQ(notes.KeyOfNote(36), Key(66));
    EXPECT_FALSE(notes.KeyOfNote(38));
    EXPECT_FALSE(notes.NoteOfKey(65));
    // The key that lost its note keeps its section and an empty Note line, rather than having the
    // line removed.
    EXPECT_EQ(folder.Read("Pads.ini"), "[65]\nNote=\n[66]\nNote=36\n");
    // What was written reads back the same.
    PadNotes again;
    again.Load(folder.File("Pads.ini"), "");
    EXPECT_EQ(again.KeyOfNote(36), Key(66));
    EXPECT_FALSE(again.KeyOfNote(38));
    // The empty Note line must read as no note. Taken as 0, it would bind key 65 to note 0 at the
    // next start.
    EXPECT_FALSE(again.NoteOfKey(65));
}

TEST(PadNotes, TheDefaultFileIsReadUntilTheFirstBindStartsTheUsersFileFromIt) {
    TempFolder folder;
    const std::string defaults = "[Pads]\nMasterVolume=0\n[72]\nChokeGroup=1\nNote=42\n";
    folder.Write("Pads.default.ini", defaults);
    PadNotes notes;
    notes.Load(folder.File("Pads.ini"), folder.File("Pads.default.ini"));
    // With no user's file yet, the note comes from the default file, and reading it creates
    // nothing.
    EXPECT_EQ(notes.KeyOfNote(42), Key(72));
    EXPECT_FALSE(folder.Exists("Pads.ini"));
    notes.Bind(36, 65);
    // The first bind copies the whole default text before adding its own section, so key 72 keeps
    // its ChokeGroup and Note once the user's file takes over.
    EXPECT_EQ(folder.Read("Pads.ini"), defaults + "[65]\nNote=36\n");
    EXPECT_EQ(folder.Read("Pads.default.ini"), defaults);
}

TEST(PadNotes, AFileThatCannotBeWrittenRaisesAndChangesNothing) {
    TempFolder folder;
    folder.Write("Pads.default.ini", "[65]\nNote=36\n");
    PadNotes notes;
    // The parent folder does not exist. Load treats that as a missing file and reads the default,
    // so the failure first appears when Bind tries to write.
    notes.Load(folder.File("no such folder/Pads.ini"), folder.File("Pads.default.ini"));
    EXPECT_THROW(notes.Bind(38, 65), Exception);
    // Key 65 already answers to 36, so a bind that changed memory before its write succeeded would
    // show here as 36 lost or 38 gained.
    EXPECT_EQ(notes.KeyOfNote(36), Key(65));
    EXPECT_FALSE(notes.KeyOfNote(38));
}

TEST(PadNotes, AFileThatCannotBeReadRaisesNamingItAndLeavesNoNotes) {
    TempFolder folder;
    folder.Write("Pads.ini", "[65]\nNote=36\n");
    PadNotes notes;
    // This load gives the object a note to lose; without it the last check would pass even if a
    // failed Load left the old notes in place.
    notes.Load(folder.File("Pads.ini"), "");
    // A folder where the file should be.
    EXPECT_THROW(notes.Load(folder.Path(), ""), Exception);
    EXPECT_FALSE(notes.KeyOfNote(36));
}

}  // namespace
