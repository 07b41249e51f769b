#include "platform/text/IniText.h"

#include <algorithm>

#include "platform/text/Cp1252.h"
#include "platform/text/TextList.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// The name of a section line ("[name]", blanks allowed around it and the name), or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    const std::string_view inside = trimmed.substr(1);
    return TrimBlanks(inside.substr(0, inside.find(']')));
}

// The key and the value of a "key=value" line; nothing for a section line or one without "=".
std::optional<std::pair<std::string_view, std::string_view>> KeyAndValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || SectionName(line)) return std::nullopt;
    return std::pair{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

IniText IniText::Parse(std::string_view bytes) {
    IniText ini;
    if (bytes.starts_with(kUtf8Bom)) {
        ini.bom_ = kUtf8Bom;
        bytes.remove_prefix(kUtf8Bom.size());
    }
    ini.windows1252_ = !IsValidUtf8(bytes);
    const std::string text = ini.windows1252_ ? Cp1252ToUtf8(bytes) : std::string(bytes);
    for (const TextLine& line : SplitLines(text)) {
        ini.lines_.push_back({std::string(line.text), std::string(line.lineBreak)});
    }
    const auto withBreak = std::find_if(ini.lines_.begin(), ini.lines_.end(),
                                        [](const Line& line) { return !line.lineBreak.empty(); });
    if (withBreak != ini.lines_.end()) ini.newLineBreak_ = withBreak->lineBreak;
    return ini;
}

std::optional<std::string_view> IniText::Value(std::string_view section,
                                               std::string_view key) const {
    const auto range = FindSection(section);
    const auto keyLine = range ? FindKey(*range, key) : std::nullopt;
    if (!keyLine) return std::nullopt;
    return KeyAndValue(lines_[*keyLine].text)->second;
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key).append("=").append(value);
    const auto range = FindSection(section);
    if (!range) {
        InsertLine(lines_.size(), std::string("[").append(section).append("]"));
        InsertLine(lines_.size(), std::move(line));
    } else if (const auto keyLine = FindKey(*range, key)) {
        lines_[*keyLine].text = std::move(line);
    } else {
        // After the section's last non-blank line, so blank lines before the next section stay.
        std::size_t at = range->end;
        while (at > range->header + 1 && TrimBlanks(lines_[at - 1].text).empty()) --at;
        InsertLine(at, std::move(line));
    }
}

std::string IniText::Bytes() const {
    std::string text;
    for (const Line& line : lines_) text.append(line.text).append(line.lineBreak);
    if (windows1252_) {
        // Windows-1252 bytes that happen to form valid UTF-8 (once a write took away the bytes
        // that did not) would be read back as other characters: such a text goes as UTF-8.
        const auto cp1252 = Utf8ToCp1252(text);
        if (cp1252 && (*cp1252 == text || !IsValidUtf8(*cp1252))) return bom_ + *cp1252;
    }
    return bom_ + text;
}

std::optional<IniText::SectionRange> IniText::FindSection(std::string_view section) const {
    const auto isHeader = [&](const Line& line) {
        const auto name = SectionName(line.text);
        return name && SameName(*name, section);
    };
    const auto header = std::find_if(lines_.begin(), lines_.end(), isHeader);
    if (header == lines_.end()) return std::nullopt;
    const auto end = std::find_if(header + 1, lines_.end(),
                                  [](const Line& line) { return SectionName(line.text); });
    return SectionRange{std::size_t(header - lines_.begin()), std::size_t(end - lines_.begin())};
}

std::optional<std::size_t> IniText::FindKey(SectionRange range, std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto pair = KeyAndValue(lines_[i].text);
        if (pair && SameName(pair->first, key)) return i;
    }
    return std::nullopt;
}

// Inserts `text` as a line before index `at`, ending the line before it first if it has no
// break (the text's last line).
void IniText::InsertLine(std::size_t at, std::string text) {
    if (at > 0 && lines_[at - 1].lineBreak.empty()) lines_[at - 1].lineBreak = newLineBreak_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{std::move(text), newLineBreak_});
}

}  // namespace platform
