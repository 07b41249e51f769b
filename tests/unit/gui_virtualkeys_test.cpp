// Windows virtual-key codes for Qt key events.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <cstdint>
#include <memory>

#include "platform/gui/KeyRepeats.h"
#include "platform/gui/VirtualKeys.h"

namespace {

using platform::IsRealRelease;
using platform::VirtualKeyCode;
using platform::VirtualKeyName;

// One row is what Qt reports for a key and the Windows code that must come out of it. Rows are
// independent of each other, so a new one can go in anywhere.
struct KeyCase {
    const char* what;
    // An int rather than Qt::Key, because Qt reports a letter outside its named keys by its
    // Unicode value, as the 0x0424 row does.
    int qtKey;
    // Tells apart keys that share a Qt key: Key_0 gives 48 on the digit row and 96 with this set.
    bool keypad;
    std::uint32_t scanCode;  // xkb key code; 0 when the platform gives none
    // 0 when the key has no Windows code, as in the last two rows.
    std::uint16_t expected;
};

// With no scan code the place of the key is unknown and only the Qt key and the keypad flag are
// left to go by. A dead acute gives 222 with scan code 48, but 0 with this.
constexpr std::uint32_t kNoScan = 0;

// Many rows pair up so that one input alone changes the result: Key_Asterisk gives 56 off the
// keypad and 106 on it, Key_Minus 189 and 109. Others show which input wins. A at scan code 24
// stays 65 because a Latin letter beats the place, while 0x0424 at scan code 38 takes 65 from the
// place. When a rule changes, check both rows of its pair.
const KeyCase kCases[] = {
    // Letters follow the layout; a non-Latin layout falls back to the key's place.
    {"A", Qt::Key_A, false, 38, 65},
    {"Z", Qt::Key_Z, false, 52, 90},
    {"A without a scan code", Qt::Key_A, false, kNoScan, 65},
    {"A on an AZERTY keyboard (Q's place)", Qt::Key_A, false, 24, 65},
    {"M on an AZERTY keyboard (semicolon's place)", Qt::Key_M, false, 47, 77},
    {"Cyrillic EF in A's place", 0x0424, false, 38, 65},
    // The digit row goes by the key, whatever it types.
    {"1", Qt::Key_1, false, 10, 49},
    {"Shift+1 types !", Qt::Key_Exclam, false, 10, 49},
    {"AZERTY 1 types &", Qt::Key_Ampersand, false, 10, 49},
    {"0", Qt::Key_0, false, 19, 48},
    {"Shift+0 types )", Qt::Key_ParenRight, false, 19, 48},
    {"Shift+1 without a scan code", Qt::Key_Exclam, false, kNoScan, 49},
    {"Shift+9 without a scan code", Qt::Key_ParenLeft, false, kNoScan, 57},
    {"Shift+8 without a scan code is 8, not keypad *", Qt::Key_Asterisk, false, kNoScan, 56},
    // Keypad with Num Lock on, and off (then the keys navigate).
    {"keypad 0", Qt::Key_0, true, 90, 96},
    {"keypad 9", Qt::Key_9, true, 81, 105},
    {"keypad *", Qt::Key_Asterisk, true, 63, 106},
    {"keypad +", Qt::Key_Plus, true, 86, 107},
    {"keypad -", Qt::Key_Minus, true, 82, 109},
    {"keypad .", Qt::Key_Period, true, 91, 110},
    {"keypad , (decimal comma layouts)", Qt::Key_Comma, true, 91, 110},
    {"keypad /", Qt::Key_Slash, true, 106, 111},
    {"keypad Enter", Qt::Key_Enter, true, 104, 13},
    {"keypad 7 with Num Lock off", Qt::Key_Home, true, 79, 36},
    {"keypad 5 with Num Lock off", Qt::Key_Clear, true, 84, 12},
    {"keypad 0 with Num Lock off", Qt::Key_Insert, true, 90, 45},
    // Modifiers and named keys.
    {"Shift", Qt::Key_Shift, false, 50, 16},
    {"Control", Qt::Key_Control, false, 37, 17},
    {"Alt", Qt::Key_Alt, false, 64, 18},
    {"AltGr", Qt::Key_AltGr, false, 108, 18},
    {"Caps Lock", Qt::Key_CapsLock, false, 66, 20},
    {"Num Lock", Qt::Key_NumLock, false, 77, 144},
    {"Scroll Lock", Qt::Key_ScrollLock, false, 78, 145},
    {"Pause", Qt::Key_Pause, false, 127, 19},
    {"Print Screen", Qt::Key_Print, false, 107, 44},
    {"Menu", Qt::Key_Menu, false, 135, 93},
    {"Space", Qt::Key_Space, false, 65, 32},
    {"Enter", Qt::Key_Return, false, 36, 13},
    {"Tab", Qt::Key_Tab, false, 23, 9},
    {"Shift+Tab", Qt::Key_Backtab, false, 23, 9},
    {"Backspace", Qt::Key_Backspace, false, 22, 8},
    {"Esc", Qt::Key_Escape, false, 9, 27},
    {"Left", Qt::Key_Left, false, 113, 37},
    {"Up", Qt::Key_Up, false, 111, 38},
    {"Right", Qt::Key_Right, false, 114, 39},
    {"Down", Qt::Key_Down, false, 116, 40},
    {"Home", Qt::Key_Home, false, 110, 36},
    {"End", Qt::Key_End, false, 115, 35},
    {"Page Up", Qt::Key_PageUp, false, 112, 33},
    {"Page Down", Qt::Key_PageDown, false, 117, 34},
    {"Insert", Qt::Key_Insert, false, 118, 45},
    {"Delete", Qt::Key_Delete, false, 119, 46},
    {"F1", Qt::Key_F1, false, 67, 112},
    {"F12", Qt::Key_F12, false, 96, 123},
    {"F24", Qt::Key_F24, false, 202, 135},
    // Punctuation by place, shifted or not, dead keys included.
    {";", Qt::Key_Semicolon, false, 47, 186},
    {"Shift+; types :", Qt::Key_Colon, false, 47, 186},
    {"=", Qt::Key_Equal, false, 21, 187},
    {",", Qt::Key_Comma, false, 59, 188},
    {"-", Qt::Key_Minus, false, 20, 189},
    {"German sharp s in -'s place", Qt::Key_ssharp, false, 20, 189},
    {".", Qt::Key_Period, false, 60, 190},
    {"/", Qt::Key_Slash, false, 61, 191},
    {"`", Qt::Key_QuoteLeft, false, 49, 192},
    {"[", Qt::Key_BracketLeft, false, 34, 219},
    {"\\", Qt::Key_Backslash, false, 51, 220},
    {"]", Qt::Key_BracketRight, false, 35, 221},
    {"'", Qt::Key_Apostrophe, false, 48, 222},
    {"dead acute in ''s place", Qt::Key_Dead_Acute, false, 48, 222},
    {"the ISO key beside left Shift", Qt::Key_Less, false, 94, 226},
    // Punctuation by symbol when there is no scan code.
    {"; without a scan code", Qt::Key_Semicolon, false, kNoScan, 186},
    {"+ without a scan code", Qt::Key_Plus, false, kNoScan, 187},
    {"_ without a scan code", Qt::Key_Underscore, false, kNoScan, 189},
    {"? without a scan code", Qt::Key_Question, false, kNoScan, 191},
    {"} without a scan code", Qt::Key_BraceRight, false, kNoScan, 221},
    {"\" without a scan code", Qt::Key_QuoteDbl, false, kNoScan, 222},
    // No Windows code.
    {"unknown key", Qt::Key_unknown, false, kNoScan, 0},
    {"dead key without a scan code", Qt::Key_Dead_Acute, false, kNoScan, 0},
};

TEST(VirtualKeys, MapsEveryKindOfKey) {
    for (const KeyCase& c : kCases) {
        // Names the row in a failure message, since every row shares the one expectation below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VirtualKeyCode(c.qtKey, c.keypad, c.scanCode), c.expected);
    }
}

// The overload that takes an event must pull the same three inputs out of it that the table passes
// by hand.
TEST(VirtualKeys, ReadsTheKeyModifierAndScanCodeOfAnEvent) {
    // The numbers after the modifier are the native scan code 10, the native virtual key 0x21 and
    // the native modifiers 0. Scan code 10 is the digit row's 1, so the code is 49 although the
    // event says Key_Exclam.
    const QKeyEvent shiftOne(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0x21, 0,
                             QStringLiteral("!"));
    EXPECT_EQ(VirtualKeyCode(&shiftOne), 49);
    // This shorter constructor leaves the scan code at 0, so the keypad modifier alone turns the 0
    // from 48 into 96.
    const QKeyEvent keypadZero(QEvent::KeyPress, Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(VirtualKeyCode(&keypadZero), 96);
    // Shift and the capital in the text leave the code as it is: it stands for the key, and the
    // table gives the same 65 for a plain A.
    const QKeyEvent shiftA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    EXPECT_EQ(VirtualKeyCode(&shiftA), 65);
}

// The way back, from code to text. Keypad codes carry a prefix, so 107 reads "Num++", prefix and
// plus sign. A code without a name is shown as its number, as 226 and 0 are.
TEST(VirtualKeys, ACodeIsNamedAsTheUserKnowsItsKey) {
    struct {
        std::uint16_t code;
        const char* name;
    } const cases[] = {
        {65, "A"},      {49, "1"},     {112, "F1"},    {135, "F24"}, {32, "Space"}, {16, "Shift"},
        {13, "Return"}, {96, "Num+0"}, {107, "Num++"}, {186, ";"},   {226, "226"},  {0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(VirtualKeyName(c.code).toStdString(), c.name);
    }
}

// The rows are all four pairings of event type and repeat flag, and just one of them counts. A
// held key may send releases between its repeated presses, and those must not be taken for the
// finger leaving the key.
TEST(VirtualKeys, OnlyAReleaseThatIsNotARepeatIsARealRelease) {
    struct {
        const char* what;
        QEvent::Type type;
        bool autoRepeat;
        bool real;
    } const cases[] = {
        {"release", QEvent::KeyRelease, false, true},
        {"release between repeats", QEvent::KeyRelease, true, false},
        {"press", QEvent::KeyPress, false, false},
        {"repeated press", QEvent::KeyPress, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QKeyEvent event(c.type, Qt::Key_A, Qt::NoModifier, QString(), c.autoRepeat);
        EXPECT_EQ(IsRealRelease(&event), c.real);
    }
}

// A press as the window system delivers it: key A (xkb scan code 38) unless told otherwise,
// stamped with its time.
std::unique_ptr<QKeyEvent> StampedKey(QEvent::Type type, quint64 time, bool autoRepeat = false,
                                      quint32 scanCode = 38) {
    auto event = std::make_unique<QKeyEvent>(type, Qt::Key_A, Qt::NoModifier, scanCode, 0, 0,
                                             QStringLiteral("a"), autoRepeat);
    // The constructor takes no time, so the stamp is set afterwards; until then it is 0, which the
    // last test here treats as no time at all.
    event->setTimestamp(time);
    return event;
}

// A press repeats when Qt flags it, or when it has the same key and the same time as the last
// release. After a release at 100, a press at 100 is a repeat and one at 180 is a new strike.
TEST(KeyRepeats, APressRepeatsAHeldKeyWhenFlaggedOrStampedWithItsRelease) {
    struct {
        const char* what;
        bool released;  // a release of A at time 100 came before
        quint64 pressTime;
        bool flagged;
        // The only thing that makes the last row another key: its event still says Key_A, so keys
        // must be told apart by scan code.
        quint32 scanCode;
        bool repeat;
    } const cases[] = {
        {"first press", false, 100, false, 38, false},
        {"flagged by Qt", false, 100, true, 38, true},
        {"unflagged, at the time of the release", true, 100, false, 38, true},
        {"a new strike, later", true, 180, false, 38, false},
        {"another key at the same time", true, 100, false, 39, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row because it remembers releases; a shared one would carry the
        // release at 100 into the rows after it.
        platform::KeyRepeats repeats;
        if (c.released) repeats.Released(*StampedKey(QEvent::KeyRelease, 100));
        EXPECT_EQ(
            repeats.IsRepeat(*StampedKey(QEvent::KeyPress, c.pressTime, c.flagged, c.scanCode)),
            c.repeat);
    }
}

// Events a program makes carry no time: a release and a press of the same key are a strike.
TEST(KeyRepeats, EventsWithoutATimeAreNeverTakenForRepeats) {
    platform::KeyRepeats repeats;
    // Both events have time 0 and scan code 0, so comparing key and time alone would call the
    // press a repeat. A time of 0 must therefore never count as a match.
    repeats.Released(QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(repeats.IsRepeat(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier)));
}

}  // namespace
