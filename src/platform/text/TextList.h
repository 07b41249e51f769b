#pragma once
// The text list: an ordered list of lines, each kept byte for byte, read from and written to
// a file by the line rules of the program's text files.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One line of a text and the break that ended it (empty for a last line without one).
struct TextLine {
    std::string_view text;
    std::string_view lineBreak;
};

// Splits `text` at CR LF, lone CR and lone LF. A last line without a break counts; a text that
// ends with a break has no empty line after it.
std::vector<TextLine> SplitLines(std::string_view text);

}  // namespace platform

class TStringList {
  public:
    int Count() const { return static_cast<int>(lines_.size()); }
    // Entry `index`; an index outside 0..Count()-1 raises Exception.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }

    // Appends `line` and returns its index.
    int Add(std::string line);
    void Put(int index, std::string line);
    void Delete(int index);
    void Clear() { lines_.clear(); }

    // Replaces the contents with the lines of `text`: CR LF, lone CR and lone LF end a line, a
    // NUL byte ends the text, empty lines are entries.
    void SetText(std::string_view text);
    // Every entry followed by CR LF.
    std::string Text() const;

    // Replaces the contents with the file's lines, as SetText splits them. Raises Exception
    // naming the file and the system's reason, and then leaves the list as it was.
    void LoadFromFile(const std::string& fileName);
    // Writes Text(), replacing the file atomically. Raises Exception naming the file and the
    // system's reason.
    void SaveToFile(const std::string& fileName) const;

  private:
    void CheckIndex(int index) const;

    std::vector<std::string> lines_;
};
