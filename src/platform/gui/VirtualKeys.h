#pragma once
// Windows virtual-key codes for Qt key events, so the key map keeps the codes a Windows user
// would have: A = 65, 1 = 49, Shift = 16, F1 = 112, keypad 0 = 96.
//
// Letters follow the keyboard layout (the key that types A is 65). The digit row and the
// punctuation keys follow the physical key, read from the native scan code (xkb key codes
// under X11 and Wayland) in the positions of a US keyboard, so Shift + 1 is still 49; without
// a scan code they are read from the key symbol, shifted symbols of a US keyboard included.
// Keypad keys with Num Lock on give the keypad codes; with Num Lock off they are the
// navigation keys they act as.

#include <QString>
#include <cstdint>

class QKeyEvent;

namespace platform {

// The code of the key, or 0 for a key that Windows has no code for.
std::uint16_t VirtualKeyCode(const QKeyEvent* event);
// The same from the parts of an event.
std::uint16_t VirtualKeyCode(int qtKey, bool keypad, std::uint32_t nativeScanCode);

// The name a user knows the key of `code` by: the digit or letter itself, "F1", or the
// desktop's name of the key ("Space", "Shift", "Num+0"; translated with Qt's translations);
// for punctuation the US keyboard's symbol; the code itself for a code no key gives.
QString VirtualKeyName(std::uint16_t code);

// Holding a key down repeats its press; the release comes once, at the end. Auto-repeat
// presses are presses; the releases that Qt sends between them are not.
bool IsRealRelease(const QKeyEvent* event);

}  // namespace platform
