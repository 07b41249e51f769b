#pragma once
// An INI file's text held in memory: "[Section]" lines and "Key=Value" lines, names matched
// without regard to letter case. Edits keep every other line byte for byte, and the text goes
// back to the file's own bytes: its byte order mark, its line breaks and its character set.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniText {
  public:
    // The lines of a file's bytes. A text that is not valid UTF-8 is read as Windows-1252.
    static IniText Parse(std::string_view bytes);

    // The value of `key` in `section`, blanks around it removed, in UTF-8; nothing when the
    // section or the key is missing.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

    // Sets `key` in `section` to `value` (UTF-8), adding the section or the key as needed. The
    // caller makes sure each name and the value fit on one line.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The text as the file's bytes. A Windows-1252 text stays so while every character fits and
    // the bytes still read as Windows-1252; otherwise the text turns into UTF-8, so no
    // character is lost or changed.
    std::string Bytes() const;

  private:
    struct Line {
        std::string text;  // UTF-8
        std::string lineBreak;
    };
    // Where a section's lines are: its header line and the index just past its last line.
    struct SectionRange {
        std::size_t header;
        std::size_t end;
    };

    std::optional<SectionRange> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(SectionRange range, std::string_view key) const;
    void InsertLine(std::size_t at, std::string text);

    std::string bom_;
    bool windows1252_ = false;
    std::string newLineBreak_ = "\r\n";  // the text's first line break, for lines added
    std::vector<Line> lines_;
};

// `text` without the blanks (spaces and tabs) around it.
std::string_view TrimBlanks(std::string_view text);

}  // namespace platform
