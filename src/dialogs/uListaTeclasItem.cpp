/*
 * Turns a key map line into the two texts the key list shows for it. Both split the line into code
 * and path and try the code as an integer; one that fails to parse is shown as text, not refused.
 */
#include "dialogs/uListaTeclasItem.h"

#include <QFileInfo>
#include <cstdint>
#include <limits>

#include "app/IntegerText.h"
#include "app/KeyMap.h"
#include "platform/gui/VirtualKeys.h"

namespace {

bool IsDigitOrLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The character of the code's low eight bits between braces, or empty braces.
std::string CharacterMark(std::string_view code) {
    const auto value = TryStrToInt(code);
    if (!value) return {};
    // Higher bits are dropped, so code 321 (0x141) gives 0x41 and is marked {A} just like 65.
    const char character = static_cast<char>(static_cast<std::uint32_t>(*value) & 0xFFu);
    if (!IsDigitOrLetter(character)) return " {} ";
    return std::string(" {") + character + "} ";
}

QString KeyName(std::string_view code) {
    const auto value = TryStrToInt(code);
    // Without the range check the cast would wrap: 65601 would become 65 and take the wrong key's
    // name.
    if (!value || *value < 0 || *value > std::numeric_limits<std::uint16_t>::max()) {
        return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
    }
    return platform::VirtualKeyName(static_cast<std::uint16_t>(*value));
}

}  // namespace

std::string KeyListItemText(std::string_view line) {
    const std::string_view code = KeyCodeText(line);
    std::string text(code);
    text += CharacterMark(code);
    text += KeyPathText(line);
    return text;
}

QString KeyListItemHint(std::string_view line) {
    const QString file = QString::fromStdString(ResolveKeyPath(std::string(KeyPathText(line))));
    return KeyName(KeyCodeText(line)) + ": " + QFileInfo(file).fileName() + "\n" + file;
}
