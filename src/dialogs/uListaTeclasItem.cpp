#include "dialogs/uListaTeclasItem.h"

#include <cstdint>

#include "app/KeyMap.h"
#include "app/uRotinas.h"

namespace {

bool IsDigitOrLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The character of the code's low eight bits between braces, or empty braces.
std::string CharacterMark(std::string_view code) {
    const auto value = TryStrToInt(code);
    if (!value) return {};
    const char character = static_cast<char>(static_cast<std::uint32_t>(*value) & 0xFFu);
    if (!IsDigitOrLetter(character)) return " {} ";
    return std::string(" {") + character + "} ";
}

}  // namespace

std::string KeyListItemText(std::string_view line) {
    const std::string_view code = KeyCodeText(line);
    std::string text(code);
    text += CharacterMark(code);
    text += KeyPathText(line);
    return text;
}
