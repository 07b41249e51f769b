/*
 * Cuts text into lines and keeps them as an editable list that loads from and saves to a file.
 * Splitting yields views into the caller's text, which the list copies into strings of its own
 * without their breaks. Saving therefore ends every entry with CR LF, whatever break it was loaded
 * with: "a\nb" comes back as "a\r\nb\r\n".
 */
#include "platform/text/TextList.h"

#include "platform/system/SysUtils.h"
#include "platform/text/FileBytes.h"

namespace platform {

std::vector<TextLine> SplitLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        // The size test keeps a CR at the very end from looking past the text; it then counts as a
        // lone break.
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        const std::size_t breakLength = crLf ? 2 : 1;
        lines.push_back({text.substr(start, end - start), text.substr(end, breakLength)});
        start = end + breakLength;
    }
    return lines;
}

}  // namespace platform

const std::string& TStringList::Strings(int index) const {
    CheckIndex(index);
    return lines_[static_cast<std::size_t>(index)];
}

int TStringList::Add(std::string line) {
    lines_.push_back(std::move(line));
    return Count() - 1;
}

void TStringList::Put(int index, std::string line) {
    CheckIndex(index);
    lines_[static_cast<std::size_t>(index)] = std::move(line);
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    lines_.erase(lines_.begin() + index);
}

void TStringList::SetText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // Built aside and moved in last, so `text` may even view one of the current entries.
    std::vector<std::string> lines;
    for (const platform::TextLine& line : platform::SplitLines(text)) lines.emplace_back(line.text);
    lines_ = std::move(lines);
}

std::string TStringList::Text() const {
    std::string text;
    for (const std::string& line : lines_) text.append(line).append("\r\n");
    return text;
}

void TStringList::LoadFromFile(const std::string& fileName) {
    // The read comes first, so when it raises, SetText has not touched the list.
    SetText(platform::ReadFileBytes(fileName));
}

void TStringList::SaveToFile(const std::string& fileName) const {
    platform::WriteFileAtomically(fileName, Text());
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
}
