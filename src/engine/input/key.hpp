#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// Keyboard keys the game can bind, independent of the platform layer's codes.
enum class Key : uint16_t {
    unknown,
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
    up, down, left, right,
    enter, escape, space, tab, backspace, del, home, end, page_up, page_down,
    shift, ctrl, alt,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

// Modifier bits of a key event.
enum KeyMod : uint8_t { mod_none = 0, mod_shift = 1, mod_ctrl = 2, mod_alt = 4 };

// "a", "enter", "f5"...; used by binding files and test scripts. unknown for anything else.
Key key_from_name(std::string_view name);
std::string_view key_name(Key k);

}  // namespace engine
