#pragma once
// The MIDI note each pad answers to, kept as `Note=` in the key's section of Pads.ini (the
// section named by the key's code in decimal, as Keys.txt writes it). A note strikes one key:
// binding it to a key takes it from the key that had it. Read once at Load, so a note never
// waits for the disk; a value that is not a note 0..127 is ignored, and of two keys a hand-made
// file gives the same note, the lower code keeps it. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/IniText.h"

class PadNotes {
  public:
    static constexpr int kNotes = 128;

    // Reads `fileName`; while it does not exist, `defaultFileName` (the data folder's), which
    // the first write then starts the user's file from. Raises Exception naming a file that
    // exists but cannot be read; the notes are then none.
    void Load(std::string fileName, std::string defaultFileName);

    std::optional<std::uint16_t> KeyOfNote(std::uint8_t note) const;
    std::optional<std::uint8_t> NoteOfKey(std::uint16_t keyCode) const;

    // Binds `note` to `keyCode` and writes it, the key that had the note losing it (its
    // `Note=` left empty); every other line of the file stays, other owners' keys written since
    // the Load among them. Raises Exception naming the file when it cannot be written; the notes
    // then stay as they were.
    void Bind(std::uint8_t note, std::uint16_t keyCode);

  private:
    static constexpr std::uint16_t kNoKey = 0xFFFF;
    // Key codes are Windows virtual-key codes, one byte.
    static constexpr int kKeyCodes = 256;

    void ReadNotes();

    std::string fileName_;
    platform::IniText text_;
    std::array<std::uint16_t, kNotes> keyOfNote_{};
};
