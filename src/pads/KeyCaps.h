#pragma once
// What each key of the keyboard plan shows and plays under a keyboard layout: the label its
// keycap carries (what the layout types there, or the key's name) and the virtual-key code a
// press of it gives, which follows the layout for letters (the key that types A plays 65) and
// the physical key for the rest, as the key press path does.

#include <QString>
#include <cstdint>
#include <vector>

namespace pads {

struct KeyCap {
    std::uint16_t code;
    QString label;
};

// One cap per key of KeyboardPlan, in its order.
using KeyCaps = std::vector<KeyCap>;

// The caps under the xkb layout named `layout` ("us", "fr", "de") and `variant` ("dvorak", or
// empty), as a pc105 keyboard; a US keyboard's when xkb cannot build that layout.
KeyCaps KeyCapsOfLayout(const char* layout, const char* variant);

// The caps of the layout the desktop types with now: read from the X server where the program
// runs on X11, else a US keyboard's (Wayland gives a program no such access).
KeyCaps DesktopKeyCaps();

}  // namespace pads
