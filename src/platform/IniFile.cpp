#include "IniFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "Cp1252.h"
#include "FileBytes.h"
#include "SysUtils.h"
#include "TextList.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

struct Line {
    std::string text;  // UTF-8
    std::string lineBreak;
};

// A file's lines in UTF-8, with what it takes to write them back in the file's own bytes.
struct IniText {
    std::string bom;
    bool windows1252 = false;
    std::string newLineBreak = "\r\n";  // the file's first line break, for lines we add
    std::vector<Line> lines;
};

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// The name of a section line ("[name]", blanks allowed around it and the name), or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    const std::string_view inside = trimmed.substr(1);
    return Trim(inside.substr(0, inside.find(']')));
}

// The key and the value of a "key=value" line; nothing for a section line or one without "=".
std::optional<std::pair<std::string_view, std::string_view>> KeyAndValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || SectionName(line)) return std::nullopt;
    return std::pair{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// The first `maxChars` characters of UTF-8 `text`.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool continuation = (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
        if (!continuation && chars++ == maxChars) return text.substr(0, pos);
    }
    return text;
}

IniText Parse(std::string_view bytes) {
    IniText ini;
    if (bytes.starts_with(kUtf8Bom)) {
        ini.bom = kUtf8Bom;
        bytes.remove_prefix(kUtf8Bom.size());
    }
    ini.windows1252 = !platform::IsValidUtf8(bytes);
    const std::string text = ini.windows1252 ? platform::Cp1252ToUtf8(bytes) : std::string(bytes);
    for (const platform::TextLine& line : platform::SplitLines(text)) {
        ini.lines.push_back({std::string(line.text), std::string(line.lineBreak)});
    }
    const auto withBreak = std::find_if(ini.lines.begin(), ini.lines.end(),
                                        [](const Line& line) { return !line.lineBreak.empty(); });
    if (withBreak != ini.lines.end()) ini.newLineBreak = withBreak->lineBreak;
    return ini;
}

// The file's bytes again. A Windows-1252 file stays so while every character fits; a value
// that does not fit turns the file into UTF-8, so no character is lost.
std::string Serialize(const IniText& ini) {
    std::string text;
    for (const Line& line : ini.lines) text.append(line.text).append(line.lineBreak);
    if (ini.windows1252) {
        if (auto cp1252 = platform::Utf8ToCp1252(text)) return ini.bom + *cp1252;
    }
    return ini.bom + text;
}

// Where a section's lines are: its header line and the index just past its last line.
struct SectionRange {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionRange> FindSection(const IniText& ini, std::string_view section) {
    const auto isHeader = [&](const Line& line) {
        const auto name = SectionName(line.text);
        return name && SameName(*name, section);
    };
    const auto header = std::find_if(ini.lines.begin(), ini.lines.end(), isHeader);
    if (header == ini.lines.end()) return std::nullopt;
    const auto end = std::find_if(header + 1, ini.lines.end(),
                                  [](const Line& line) { return SectionName(line.text); });
    return SectionRange{std::size_t(header - ini.lines.begin()),
                        std::size_t(end - ini.lines.begin())};
}

std::optional<std::size_t> FindKey(const IniText& ini, SectionRange range, std::string_view key) {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto pair = KeyAndValue(ini.lines[i].text);
        if (pair && SameName(pair->first, key)) return i;
    }
    return std::nullopt;
}

// Inserts `text` as a line before index `at`, ending the line before it first if it has no
// break (the file's last line).
void InsertLine(IniText& ini, std::size_t at, std::string text) {
    if (at > 0 && ini.lines[at - 1].lineBreak.empty())
        ini.lines[at - 1].lineBreak = ini.newLineBreak;
    ini.lines.insert(ini.lines.begin() + at, Line{std::move(text), ini.newLineBreak});
}

void SetKey(IniText& ini, std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    const auto range = FindSection(ini, section);
    if (!range) {
        InsertLine(ini, ini.lines.size(), "[" + std::string(section) + "]");
        InsertLine(ini, ini.lines.size(), std::move(line));
    } else if (const auto keyLine = FindKey(ini, *range, key)) {
        ini.lines[*keyLine].text = std::move(line);
    } else {
        // After the section's last non-blank line, so blank lines before the next section stay.
        std::size_t at = range->end;
        while (at > range->header + 1 && Trim(ini.lines[at - 1].text).empty()) --at;
        InsertLine(ini, at, std::move(line));
    }
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

// Refuses what a single "key=value" line under "[section]" cannot hold.
void CheckStorable(const std::string& fileName, std::string_view section, std::string_view key,
                   std::string_view value) {
    const char* problem = nullptr;
    if (HasLineBreak(section) || section.find(']') != section.npos) {
        problem = "the section name holds a line break or \"]\"";
    } else if (Trim(key).empty() || HasLineBreak(key) || key.find('=') != key.npos) {
        problem = "the key name is empty or holds a line break or \"=\"";
    } else if (HasLineBreak(value)) {
        problem = "the value holds a line break";
    }
    if (problem) throw Exception("Cannot write file \"" + fileName + "\": " + problem);
}

}  // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    IniText ini;
    try {
        ini = Parse(platform::ReadFileBytes(fileName_));
    } catch (const Exception&) {
        return std::string(defaultValue);  // a missing or unreadable file holds no keys
    }
    const auto range = FindSection(ini, section);
    const auto keyLine = range ? FindKey(ini, *range, key) : std::nullopt;
    if (!keyLine) return std::string(defaultValue);
    return std::string(Utf8Prefix(KeyAndValue(ini.lines[*keyLine].text)->second, MaxValueLength));
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckStorable(fileName_, section, key, value);
    std::error_code error;
    const bool exists = std::filesystem::exists(fileName_, error) || error;
    // An existing file that cannot be read is never overwritten: that would lose its lines.
    IniText ini = exists ? Parse(platform::ReadFileBytes(fileName_)) : IniText{};
    SetKey(ini, section, key, value);
    platform::WriteFileAtomically(fileName_, Serialize(ini));
}
