#pragma once
// INI files as the program's settings and language files use them: "[Section]" lines and
// "Key=Value" lines, names matched without regard to letter case.

#include <string>
#include <string_view>

class TIniFile {
  public:
    // Values are read up to this many characters.
    static constexpr std::size_t MaxValueLength = 2047;

    explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& FileName() const { return fileName_; }

    // The value of `key` in `section`, blanks around it removed; `defaultValue` when the file,
    // the section or the key is missing or the file cannot be read. Every call reads the
    // file. A file that is not valid UTF-8 is read as Windows-1252.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // Sets `key` in `section` to `value`, creating the file, the section or the key as needed
    // and keeping every other line byte for byte; the file is replaced atomically. Raises
    // Exception naming the file and the reason when the file cannot be read or written, or when
    // a name or the value cannot be stored on one line.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

  private:
    std::string fileName_;
};
