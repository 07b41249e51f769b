#pragma once
// The computer keyboard as the pads window draws it: every key of a 105-key ISO keyboard (main
// block, function row, edit and arrow keys, numeric keypad) where it sits, in quarters of a
// key's width, with the xkb key code that names the physical key and the Windows virtual-key
// code it plays on a US layout.

#include <cstdint>
#include <span>

namespace pads {

// Positions and sizes are in quarters of a key, so every key edge of the keyboard is whole.
inline constexpr int kQuarters = 4;

// How a key's cap is labelled: with the key's name ("Esc", "F5", "Shift"), with what the layout
// types on it (letters, digits, symbols), or, on the keypad, with what it types with Num Lock.
enum class CapKind { Named, Typed, Keypad };

struct KeyPlace {
    std::uint8_t xkbCode;     // Linux input code + 8, as X11 and Wayland name the key
    std::uint16_t usCode;     // the key's virtual-key code on a US layout
    CapKind kind;
    int x, y, width, height;  // in quarters
};

// Every key, row by row from the top left.
std::span<const KeyPlace> KeyboardPlan();

// The whole keyboard's width and height, in quarters.
int KeyboardWidth();
int KeyboardHeight();

}  // namespace pads
