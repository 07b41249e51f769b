/*
 * Keeps a table indexed by MIDI note whose entries are key codes. Load parses the file and
 * ReadNotes fills the table, which then answers lookups in both directions without the disk. Bind
 * changes three copies in step: the file, the parsed text and, last, the table.
 */
#include "app/PadNotes.h"

#include <filesystem>

#include "app/uRotinas.h"
#include "platform/text/FileBytes.h"
#include "platform/text/IniFile.h"

namespace {

constexpr char kNoteKey[] = "Note";

bool Exists(const std::string& fileName) {
    std::error_code error;
    return !fileName.empty() && std::filesystem::exists(fileName, error);
}

}  // namespace

void PadNotes::Load(std::string fileName, std::string defaultFileName) {
    fileName_ = std::move(fileName);
    text_ = {};
    // Emptied before the read, so a read that raises leaves no notes; the zeros of the array's
    // initializer would mean key 0.
    keyOfNote_.fill(kNoKey);
    const std::string& source = Exists(fileName_) ? fileName_ : defaultFileName;
    if (!Exists(source)) return;
    text_ = platform::IniText::Parse(platform::ReadFileBytes(source));
    ReadNotes();
}

void PadNotes::ReadNotes() {
    // Counts down so that the lowest key writes last: if 68 and 65 both give note 36, 65
    // overwrites 68.
    for (int key = kKeyCodes - 1; key >= 0; --key) {
        const auto value = text_.Value(std::to_string(key), kNoteKey);
        const std::optional<std::int32_t> note =
            value ? TryStrToInt(*value) : std::optional<std::int32_t>();
        if (note && *note >= 0 && *note < kNotes) {
            keyOfNote_[static_cast<std::size_t>(*note)] = static_cast<std::uint16_t>(key);
        }
    }
}

std::optional<std::uint16_t> PadNotes::KeyOfNote(std::uint8_t note) const {
    // A uint8_t reaches 255, past the table's 128 entries.
    if (note >= kNotes || keyOfNote_[note] == kNoKey) return std::nullopt;
    return keyOfNote_[note];
}

std::optional<std::uint8_t> PadNotes::NoteOfKey(std::uint16_t keyCode) const {
    for (int note = 0; note < kNotes; ++note) {
        if (keyOfNote_[static_cast<std::size_t>(note)] == keyCode) {
            return static_cast<std::uint8_t>(note);
        }
    }
    return std::nullopt;
}

// Written line by line as the file stands now (TIniFile), so the keys other owners wrote since
// the file was read stay; the key's note first, so a write that fails leaves the note bound
// where it was.
void PadNotes::Bind(std::uint8_t note, std::uint16_t keyCode) {
    if (note >= kNotes) return;
    if (!Exists(fileName_)) platform::WriteFileAtomically(fileName_, text_.Bytes());
    TIniFile file(fileName_);
    const std::string section = std::to_string(keyCode);
    const std::string value = std::to_string(note);
    file.WriteString(section, kNoteKey, value);
    text_.Set(section, kNoteKey, value);
    // Looked up before the table changes, while it still names the previous holder.
    const std::optional<std::uint16_t> holder = KeyOfNote(note);
    if (holder && *holder != keyCode) {
        file.WriteString(std::to_string(*holder), kNoteKey, "");
        text_.Set(std::to_string(*holder), kNoteKey, "");
    }
    // With key 65 on note 36 and key 68 on 38, binding 38 to 65 empties 68's line, frees entry 36
    // here and sets entry 38 to 65.
    if (const std::optional<std::uint8_t> old = NoteOfKey(keyCode)) keyOfNote_[*old] = kNoKey;
    keyOfNote_[note] = keyCode;
}
