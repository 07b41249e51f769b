/*
 * Holds the keyboard as one constant table of keys and hands it out as a read-only view. The same
 * table gives the overall width and height, which the drawing code divides its pixels by, so
 * moving or adding a key rescales the picture without another number to edit. The caps are built
 * by walking this table, and the board later pairs cap and place by index alone, which makes the
 * order of the entries part of the contract.
 */
#include "pads/KeyboardPlan.h"

#include <algorithm>

namespace pads {

namespace {

// Shorthands in quarters: a key is 4 wide and 4 high; the function row stands apart from the
// main block by half a key, and so do the blocks beside each other.
constexpr int U = kQuarters;
constexpr int kRow0 = 0;
constexpr int kRow1 = 6;  // below the function row's gap
// Each row starts one key below the last, which puts rows 2 to 5 at 10, 14, 18 and 22.
constexpr int kRow2 = kRow1 + U;
constexpr int kRow3 = kRow2 + U;
constexpr int kRow4 = kRow3 + U;
constexpr int kRow5 = kRow4 + U;
// Three keys from 61 end at 73, and the keypad's four from 75 end at 91.
constexpr int kEditBlock = 61;    // Insert, Delete and the arrows
constexpr int kKeypadBlock = 75;  // the numeric keypad

// For keys labelled by name, whatever the layout; their code stays the US one. Num Lock and the
// keypad's Enter use it too, although they sit among the Pad entries. The casts are needed because
// braces refuse to narrow an int parameter.
constexpr KeyPlace Key(int xkb, int code, int x, int y, int width = U, int height = U) {
    return {static_cast<std::uint8_t>(xkb), static_cast<std::uint16_t>(code), CapKind::Named, x, y,
            width, height};
}

// For keys whose label comes from the layout. The code given here is the fallback: a key that
// types an ASCII letter takes that letter's code instead. The height is fixed at one key.
constexpr KeyPlace Char(int xkb, int code, int x, int y, int width = U) {
    return {static_cast<std::uint8_t>(xkb), static_cast<std::uint16_t>(code), CapKind::Typed, x, y,
            width, U};
}

// For keypad keys labelled with what Num Lock makes them type. Unlike a Char key, the code stays
// as given here under any layout.
constexpr KeyPlace Pad(int xkb, int code, int x, int y, int width = U, int height = U) {
    return {static_cast<std::uint8_t>(xkb), static_cast<std::uint16_t>(code), CapKind::Keypad, x,
            y, width, height};
}

// Some codes appear twice, such as 13, 16, 17 and 18, and a search by code stops at the earlier
// entry: 13 finds the tall Enter at x 55, not the keypad's. That Enter fits because the home row's
// last Char key ends at 51 + 4 = 55.
constexpr KeyPlace kPlan[] = {
    // Function row.
    Key(9, 27, 0, kRow0),
    Key(67, 112, 8, kRow0), Key(68, 113, 12, kRow0), Key(69, 114, 16, kRow0),
    Key(70, 115, 20, kRow0),
    Key(71, 116, 26, kRow0), Key(72, 117, 30, kRow0), Key(73, 118, 34, kRow0),
    Key(74, 119, 38, kRow0),
    Key(75, 120, 44, kRow0), Key(76, 121, 48, kRow0), Key(95, 122, 52, kRow0),
    Key(96, 123, 56, kRow0),
    Key(107, 44, kEditBlock, kRow0), Key(78, 145, kEditBlock + U, kRow0),
    Key(127, 19, kEditBlock + 2 * U, kRow0),
    // Digit row.
    Char(49, 192, 0, kRow1), Char(10, '1', 4, kRow1), Char(11, '2', 8, kRow1),
    Char(12, '3', 12, kRow1), Char(13, '4', 16, kRow1), Char(14, '5', 20, kRow1),
    Char(15, '6', 24, kRow1), Char(16, '7', 28, kRow1), Char(17, '8', 32, kRow1),
    Char(18, '9', 36, kRow1), Char(19, '0', 40, kRow1), Char(20, 189, 44, kRow1),
    Char(21, 187, 48, kRow1), Key(22, 8, 52, kRow1, 2 * U),
    Key(118, 45, kEditBlock, kRow1), Key(110, 36, kEditBlock + U, kRow1),
    Key(112, 33, kEditBlock + 2 * U, kRow1),
    Key(77, 144, kKeypadBlock, kRow1), Pad(106, 111, kKeypadBlock + U, kRow1),
    Pad(63, 106, kKeypadBlock + 2 * U, kRow1), Pad(82, 109, kKeypadBlock + 3 * U, kRow1),
    // Top letter row; the ISO Enter spans this row and the next.
    Key(23, 9, 0, kRow2, 6),
    Char(24, 'Q', 6, kRow2), Char(25, 'W', 10, kRow2), Char(26, 'E', 14, kRow2),
    Char(27, 'R', 18, kRow2), Char(28, 'T', 22, kRow2), Char(29, 'Y', 26, kRow2),
    Char(30, 'U', 30, kRow2), Char(31, 'I', 34, kRow2), Char(32, 'O', 38, kRow2),
    Char(33, 'P', 42, kRow2), Char(34, 219, 46, kRow2), Char(35, 221, 50, kRow2),
    Key(36, 13, 55, kRow2, 5, 2 * U),
    Key(119, 46, kEditBlock, kRow2), Key(115, 35, kEditBlock + U, kRow2),
    Key(117, 34, kEditBlock + 2 * U, kRow2),
    Pad(79, 103, kKeypadBlock, kRow2), Pad(80, 104, kKeypadBlock + U, kRow2),
    Pad(81, 105, kKeypadBlock + 2 * U, kRow2), Pad(86, 107, kKeypadBlock + 3 * U, kRow2, U, 2 * U),
    // Home row.
    Key(66, 20, 0, kRow3, 7),
    Char(38, 'A', 7, kRow3), Char(39, 'S', 11, kRow3), Char(40, 'D', 15, kRow3),
    Char(41, 'F', 19, kRow3), Char(42, 'G', 23, kRow3), Char(43, 'H', 27, kRow3),
    Char(44, 'J', 31, kRow3), Char(45, 'K', 35, kRow3), Char(46, 'L', 39, kRow3),
    Char(47, 186, 43, kRow3), Char(48, 222, 47, kRow3), Char(51, 220, 51, kRow3),
    Pad(83, 100, kKeypadBlock, kRow3), Pad(84, 101, kKeypadBlock + U, kRow3),
    Pad(85, 102, kKeypadBlock + 2 * U, kRow3),
    // Bottom letter row, with the extra key of ISO keyboards beside the left Shift.
    Key(50, 16, 0, kRow4, 5), Char(94, 226, 5, kRow4),
    Char(52, 'Z', 9, kRow4), Char(53, 'X', 13, kRow4), Char(54, 'C', 17, kRow4),
    Char(55, 'V', 21, kRow4), Char(56, 'B', 25, kRow4), Char(57, 'N', 29, kRow4),
    Char(58, 'M', 33, kRow4), Char(59, 188, 37, kRow4), Char(60, 190, 41, kRow4),
    Char(61, 191, 45, kRow4), Key(62, 16, 49, kRow4, 11),
    Key(111, 38, kEditBlock + U, kRow4),
    Pad(87, 97, kKeypadBlock, kRow4), Pad(88, 98, kKeypadBlock + U, kRow4),
    Pad(89, 99, kKeypadBlock + 2 * U, kRow4), Key(104, 13, kKeypadBlock + 3 * U, kRow4, U, 2 * U),
    // Space row.
    Key(37, 17, 0, kRow5, 5), Key(133, 91, 5, kRow5, 5), Key(64, 18, 10, kRow5, 5),
    Key(65, 32, 15, kRow5, 25), Key(108, 18, 40, kRow5, 5), Key(134, 92, 45, kRow5, 5),
    Key(135, 93, 50, kRow5, 5), Key(105, 17, 55, kRow5, 5),
    Key(113, 37, kEditBlock, kRow5), Key(116, 40, kEditBlock + U, kRow5),
    Key(114, 39, kEditBlock + 2 * U, kRow5),
    Pad(90, 96, kKeypadBlock, kRow5, 2 * U), Pad(91, 110, kKeypadBlock + 2 * U, kRow5),
};

}  // namespace

// The view points into a constant array that lives as long as the program, so callers may keep it.
std::span<const KeyPlace> KeyboardPlan() {
    return kPlan;
}

// The right edge furthest out, from the keypad's last column: 75 + 3 * 4 + 4 = 91.
int KeyboardWidth() {
    int width = 0;
    for (const KeyPlace& key : kPlan) width = std::max(width, key.x + key.width);
    return width;
}

// The lowest bottom edge: the space row gives 22 + 4 = 26, and the tall keypad Enter reaches the
// same line with 18 + 8.
int KeyboardHeight() {
    int height = 0;
    for (const KeyPlace& key : kPlan) height = std::max(height, key.y + key.height);
    return height;
}

}  // namespace pads
