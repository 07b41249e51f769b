#include "pads/KeyCaps.h"

#include <QGuiApplication>
#include <memory>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "pads/KeyboardPlan.h"
#include "platform/gui/VirtualKeys.h"

namespace pads {

namespace {

struct XkbFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
using Context = std::unique_ptr<xkb_context, XkbFree>;
using Keymap = std::unique_ptr<xkb_keymap, XkbFree>;
using State = std::unique_ptr<xkb_state, XkbFree>;

// A dead key types nothing by itself; its cap shows the accent it puts on the next letter.
char32_t DeadKeyAccent(xkb_keysym_t symbol) {
    switch (symbol) {
        case XKB_KEY_dead_grave: return U'`';
        case XKB_KEY_dead_acute: return U'´';
        case XKB_KEY_dead_circumflex: return U'^';
        case XKB_KEY_dead_tilde: return U'~';
        case XKB_KEY_dead_diaeresis: return U'¨';
        case XKB_KEY_dead_cedilla: return U'¸';
        case XKB_KEY_dead_abovering: return U'°';
        case XKB_KEY_dead_caron: return U'ˇ';
        default: return 0;
    }
}

// The key's first printable character at `level` under `layout`; 0 when it has none.
char32_t CharacterAt(xkb_keymap* keymap, xkb_layout_index_t layout, std::uint8_t xkbCode,
                     xkb_level_index_t level) {
    const xkb_keysym_t* symbols = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, xkbCode, layout, level, &symbols) < 1) return 0;
    if (const char32_t accent = DeadKeyAccent(symbols[0])) return accent;
    const char32_t c = xkb_keysym_to_utf32(symbols[0]);
    return QChar::isPrint(c) ? c : 0;
}

// What the key types: without Shift, or for the keypad with Num Lock (its second level, the
// first being the navigation key it also is); 0 when it types nothing.
char32_t TypedCharacter(xkb_keymap* keymap, xkb_layout_index_t layout, const KeyPlace& key) {
    if (keymap == nullptr || key.kind == CapKind::Named) return 0;
    if (key.kind == CapKind::Keypad) {
        if (const char32_t c = CharacterAt(keymap, layout, key.xkbCode, 1)) return c;
    }
    return CharacterAt(keymap, layout, key.xkbCode, 0);
}

// A letter's cap shows its capital where Shift types it (A, Ü, and ß, which keeps its own); a
// key whose Shift types something else shows the small letter, as the é of a French digit row.
char32_t CapCharacter(xkb_keymap* keymap, xkb_layout_index_t layout, const KeyPlace& key,
                      char32_t typed) {
    const char32_t capital = QChar::toUpper(typed);
    if (key.kind != CapKind::Typed || capital == typed) return typed;
    return CharacterAt(keymap, layout, key.xkbCode, 1) == capital ? capital : typed;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// The Qt key of a typed letter, which the key press path turns into its code; 0 for anything
// else, which plays by its physical place.
int QtLetterKey(char32_t c) {
    if (!IsAsciiLetter(c)) return 0;
    return Qt::Key_A + static_cast<int>(QChar::toUpper(c) - U'A');
}

// The desktop's name of the right Windows key is a glyph few fonts have; both keys show the
// left one's name.
QString KeyName(std::uint16_t code) {
    constexpr std::uint16_t kLeftWindows = 91;
    constexpr std::uint16_t kRightWindows = 92;
    return platform::VirtualKeyName(code == kRightWindows ? kLeftWindows : code);
}

KeyCap CapOf(xkb_keymap* keymap, xkb_layout_index_t layout, const KeyPlace& key) {
    const char32_t typed = TypedCharacter(keymap, layout, key);
    if (typed == 0) return {key.usCode, KeyName(key.usCode)};
    const char32_t shown = CapCharacter(keymap, layout, key, typed);
    if (key.kind == CapKind::Keypad) return {key.usCode, QString::fromUcs4(&shown, 1)};
    const std::uint16_t code = platform::VirtualKeyCode(QtLetterKey(typed), false, key.xkbCode);
    return {code != 0 ? code : key.usCode, QString::fromUcs4(&shown, 1)};
}

KeyCaps CapsOf(xkb_keymap* keymap, xkb_layout_index_t layout) {
    KeyCaps caps;
    for (const KeyPlace& key : KeyboardPlan()) caps.push_back(CapOf(keymap, layout, key));
    return caps;
}

Keymap KeymapOfNames(xkb_context* context, const char* layout, const char* variant) {
    const xkb_rule_names names{"evdev", "pc105", layout, variant, nullptr};
    return Keymap(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

KeyCaps UsKeyCaps(xkb_context* context) {
    const Keymap keymap = context != nullptr ? KeymapOfNames(context, "us", "") : Keymap();
    return CapsOf(keymap.get(), 0);
}

// The X server's keyboard and the layout group it types with now; none off X11.
KeyCaps X11KeyCaps(xkb_context* context, xcb_connection_t* connection) {
    if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    nullptr, nullptr) == 0) {
        return {};
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device == -1) return {};
    const Keymap keymap(
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return {};
    const State state(xkb_x11_state_new_from_device(keymap.get(), connection, device));
    const xkb_layout_index_t layout =
        state ? xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    return CapsOf(keymap.get(), layout);
}

}  // namespace

KeyCaps KeyCapsOfLayout(const char* layout, const char* variant) {
    const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return CapsOf(nullptr, 0);
    const Keymap keymap = KeymapOfNames(context.get(), layout, variant);
    return keymap ? CapsOf(keymap.get(), 0) : UsKeyCaps(context.get());
}

KeyCaps DesktopKeyCaps() {
    const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return CapsOf(nullptr, 0);
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        KeyCaps caps = X11KeyCaps(context.get(), x11->connection());
        if (!caps.empty()) return caps;
    }
    return UsKeyCaps(context.get());
}

}  // namespace pads
