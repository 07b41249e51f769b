/*
 * Reads and writes single INI values with no cache between calls: each read or write loads the
 * whole file, parses it into an IniText and works on that. A write first checks that names and
 * value fit on one line, then changes the parsed text and replaces the file with its bytes. A
 * failed read yields the default, while a failed write raises Exception.
 */
#include "platform/text/IniFile.h"

#include <filesystem>

#include "platform/system/SysUtils.h"
#include "platform/text/FileBytes.h"
#include "platform/text/IniText.h"

namespace {

// The first `maxChars` characters of UTF-8 `text`.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool continuation = (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
        // A character counts at its lead byte, so the cut never splits one: with maxChars 2, "aéb"
        // stops at "b", byte 3, and keeps "aé".
        if (!continuation && chars++ == maxChars) return text.substr(0, pos);
    }
    return text;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

// Refuses what a single "key=value" line under "[section]" cannot hold.
void CheckStorable(const std::string& fileName, std::string_view section, std::string_view key,
                   std::string_view value) {
    const char* problem = nullptr;
    // Parsing ends a section name at the first "]", so "a]b" would read back as "a".
    if (HasLineBreak(section) || section.find(']') != section.npos) {
        problem = "the section name holds a line break or \"]\"";
    } else if (platform::TrimBlanks(key).empty() || HasLineBreak(key) || key.find('=') != key.npos) {
        problem = "the key name is empty or holds a line break or \"=\"";
    } else if (HasLineBreak(value)) {
        problem = "the value holds a line break";
    }
    if (problem) throw Exception("Cannot write file \"" + fileName + "\": " + problem);
}

}  // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(fileName_);
    } catch (const Exception&) {
        return std::string(defaultValue);  // a missing or unreadable file holds no keys
    }
    const platform::IniText ini = platform::IniText::Parse(bytes);
    const auto value = ini.Value(section, key);
    // The value is a view into `ini`, so it is copied before `ini` goes away.
    return std::string(value ? Utf8Prefix(*value, MaxValueLength) : defaultValue);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckStorable(fileName_, section, key, value);
    std::error_code error;
    // A failed lookup counts as existing, so the read below is tried instead of starting from an
    // empty text.
    const bool exists = std::filesystem::exists(fileName_, error) || error;
    // An existing file that cannot be read is never overwritten: that would lose its lines.
    platform::IniText ini =
        platform::IniText::Parse(exists ? platform::ReadFileBytes(fileName_) : std::string());
    ini.Set(section, key, value);
    platform::WriteFileAtomically(fileName_, ini.Bytes());
}
