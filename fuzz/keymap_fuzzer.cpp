// The key map: Keys.txt's bytes split into a text list, the lookup of a key code (by a scan of
// the lines and by their index) and the split of each line into its code and path. The first
// two bytes are the key code looked up, the rest is the file. The text is handled in memory,
// as the list's file reads and writes hand it over, so that millions of inputs take minutes.

#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "app/KeyLineIndex.h"
#include "app/KeyMap.h"
#include "app/uRotinas.h"
#include "platform/text/TextList.h"

namespace {

// The line as its two parts put back together.
std::string Rejoined(std::string_view line) {
    const std::string_view code = KeyCodeText(line);
    const std::string_view path = KeyPathText(line);
    if (line.find(';') == std::string_view::npos) return std::string(path);
    return std::string(code) + ";" + std::string(path);
}

bool MatchesCode(const std::string& line, std::uint16_t keyCode) {
    const auto code = TryStrToInt(KeyCodeText(LocaleUpperCase(line)));
    return code && *code == keyCode;
}

void CheckLookup(const TStringList& keys, std::uint16_t keyCode) {
    const auto found = FindKeyLine(keys, keyCode);
    const auto indexed = TKeyLineIndex(keys).Find(keyCode);
    fuzz::Check(indexed.has_value() == found.has_value() &&
                    (!found || (indexed->index == found->index &&
                                indexed->upperPath == found->upperPath)),
                "the index finds the line the scan finds");
    const int end = found ? found->index : keys.Count();
    fuzz::Check(end >= 0 && end <= keys.Count(), "the line found is a line of the list");
    for (int i = 0; i < end; ++i) {
        fuzz::Check(!MatchesCode(keys[i], keyCode), "no earlier line has the key's code");
    }
    if (!found) return;
    const std::string upper = LocaleUpperCase(keys[found->index]);
    fuzz::Check(MatchesCode(keys[found->index], keyCode), "the line found has the key's code");
    fuzz::Check(found->upperPath == KeyPathText(upper), "the path found is the upper-case path");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto keyCode = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    TStringList keys;
    keys.SetText(fuzz::AsText(data + 2, size - 2));
    for (int i = 0; i < keys.Count(); ++i) {
        const std::string& line = keys[i];
        fuzz::Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                    "a line holds no line break and no NUL");
        fuzz::Check(Rejoined(line) == line, "code and path make the whole line");
    }
    CheckLookup(keys, keyCode);

    // What is saved is read back line for line.
    TStringList again;
    again.SetText(keys.Text());
    fuzz::Check(again.Count() == keys.Count(), "a saved list reads back with as many lines");
    for (int i = 0; i < keys.Count(); ++i) {
        fuzz::Check(again[i] == keys[i], "a saved line reads back byte for byte");
    }
    return 0;
}
