/*
 * Turns a Qt key event into a Windows virtual-key code, and such a code back into a readable name,
 * from shared constant tables. On the way in, lookups run from keypad to named, function, letter,
 * physical and symbol keys, and the first non-zero answer wins, so their order decides the result.
 * On the way back the first table row holding the code supplies the name, so the order of rows
 * matters too. No state is kept between calls.
 */
#include "platform/gui/VirtualKeys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>
#include <span>

namespace platform {

namespace {

struct KeyCode {
    std::uint32_t from;  // a Qt key or a native scan code
    std::uint16_t code;
};

// Gives the code of the first row whose `from` matches, or 0 for none. VirtualKeyCode takes 0 as a
// miss and tries its next lookup, so no row may use 0 as its code.
std::uint16_t Find(std::span<const KeyCode> table, std::uint32_t from) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [from](const KeyCode& k) { return k.from == from; });
    return found == table.end() ? 0 : found->code;
}

// Keys whose code does not depend on the layout or on Num Lock.
constexpr KeyCode kNamedKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},
    {Qt::Key_SysReq, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Back, 166},
    {Qt::Key_Forward, 167},
    {Qt::Key_Refresh, 168},
    {Qt::Key_Stop, 169},
    {Qt::Key_Search, 170},
    {Qt::Key_Favorites, 171},
    {Qt::Key_HomePage, 172},
    {Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, 175},
    {Qt::Key_MediaNext, 176},
    {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, 178},
    {Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_LaunchMail, 180},
    {Qt::Key_LaunchMedia, 181},
    {Qt::Key_Launch0, 182},
    {Qt::Key_Launch1, 183},
};

// Keypad keys with Num Lock on.
constexpr KeyCode kKeypadKeys[] = {
    {Qt::Key_0, 96},      {Qt::Key_1, 97},       {Qt::Key_2, 98},         {Qt::Key_3, 99},
    {Qt::Key_4, 100},     {Qt::Key_5, 101},      {Qt::Key_6, 102},        {Qt::Key_7, 103},
    {Qt::Key_8, 104},     {Qt::Key_9, 105},      {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109}, {Qt::Key_Period, 110}, {Qt::Key_Comma, 110},    {Qt::Key_Slash, 111},
};

// xkb key codes (Linux input codes + 8) of the digit row, the punctuation keys (94 is the
// extra key beside the left Shift of ISO keyboards) and the letters, in the places of a US
// keyboard.
constexpr KeyCode kPhysicalKeys[] = {
    {10, 49},  {11, 50},  {12, 51},  {13, 52},  {14, 53},  {15, 54},  {16, 55},  {17, 56},
    {18, 57},  {19, 48},  {20, 189}, {21, 187}, {34, 219}, {35, 221}, {47, 186}, {48, 222},
    {49, 192}, {51, 220}, {59, 188}, {60, 190}, {61, 191}, {94, 226}, {24, 'Q'}, {25, 'W'},
    {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
    {46, 'L'}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
};

// Digits and punctuation by symbol, shifted or not, as on a US keyboard.
constexpr KeyCode kSymbolKeys[] = {
    {Qt::Key_0, 48},
    {Qt::Key_1, 49},
    {Qt::Key_2, 50},
    {Qt::Key_3, 51},
    {Qt::Key_4, 52},
    {Qt::Key_5, 53},
    {Qt::Key_6, 54},
    {Qt::Key_7, 55},
    {Qt::Key_8, 56},
    {Qt::Key_9, 57},
    {Qt::Key_ParenRight, 48},
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
};

constexpr int kFirstFunctionCode = 112;  // F1; F24 is 135
constexpr int kFunctionKeys = 24;

// F1 to F24 form one unbroken run on both sides: F13 is 12 past F1 and gives 112 + 12 = 124. Keys
// before F1 give a negative index and F25 gives 24; both end as 0.
std::uint16_t FunctionKeyCode(int qtKey) {
    const int index = qtKey - Qt::Key_F1;
    return index >= 0 && index < kFunctionKeys ? kFirstFunctionCode + index : 0;
}

// The first Qt key that the table turns into `code`; 0 when none does.
int QtKeyOf(std::span<const KeyCode> table, std::uint16_t code) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [code](const KeyCode& k) { return k.code == code; });
    return found == table.end() ? 0 : static_cast<int>(found->from);
}

QString KeyText(QKeyCombination key) {
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// Qt numbers Key_A to Key_Z as the ASCII capitals, 65 to 90, which are also the virtual-key codes,
// so the value passes through unchanged.
std::uint16_t LetterCode(int qtKey) {
    return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z ? static_cast<std::uint16_t>(qtKey) : 0;
}

}  // namespace

std::uint16_t VirtualKeyCode(int qtKey, bool keypad, std::uint32_t nativeScanCode) {
    const auto key = static_cast<std::uint32_t>(qtKey);
    // The keypad goes first because Qt gives its digits the same key values as the digit row: 7 is
    // 103 here but 55 among the symbols. With Num Lock off the key is one such as Key_Home, which
    // this table lacks, so it falls through to the named keys.
    if (keypad) {
        if (const std::uint16_t code = Find(kKeypadKeys, key)) return code;
    }
    if (const std::uint16_t code = Find(kNamedKeys, key)) return code;
    if (const std::uint16_t code = FunctionKeyCode(qtKey)) return code;
    // Letters go before physical keys so that the layout decides: on a French keyboard the key at
    // scan code 24 types A and gives 65, not 'Q'.
    if (const std::uint16_t code = LetterCode(qtKey)) return code;
    // Position decides for the rest: on a Russian layout scan code 24 gives 'Q', and on a German
    // one Shift + 7, which types a slash, gives 55 rather than 191.
    if (const std::uint16_t code = Find(kPhysicalKeys, nativeScanCode)) return code;
    // Reached when the scan code is not in the table, such as 0: Key_Exclam then gives 49.
    return Find(kSymbolKeys, key);
}

std::uint16_t VirtualKeyCode(const QKeyEvent* event) {
    return VirtualKeyCode(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                          event->nativeScanCode());
}

QString VirtualKeyName(std::uint16_t code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return QString(QChar(code));
    if (code >= kFirstFunctionCode && code < kFirstFunctionCode + kFunctionKeys) {
        return KeyText(Qt::Key(Qt::Key_F1 + (code - kFirstFunctionCode)));
    }
    // The keypad modifier keeps these names apart from the digit row: 96 finds Key_0 and is named
    // with it, while 48 has already returned as a plain 0.
    if (const int key = QtKeyOf(kKeypadKeys, code)) {
        return KeyText(QKeyCombination(Qt::KeypadModifier, Qt::Key(key)));
    }
    // Unshifted symbols stand above shifted ones, so 186 is named by the semicolon, not the colon;
    // likewise 9 is Tab, not Backtab.
    for (const std::span<const KeyCode> table :
         {std::span<const KeyCode>(kNamedKeys), std::span<const KeyCode>(kSymbolKeys)}) {
        if (const int key = QtKeyOf(table, code)) return KeyText(Qt::Key(key));
    }
    // A code such as 226 ends here: it stands only among the physical keys, whose rows hold scan
    // codes and no Qt key to name.
    return QString::number(code);
}

bool IsRealRelease(const QKeyEvent* event) {
    return event->type() == QEvent::KeyRelease && !event->isAutoRepeat();
}

}  // namespace platform
