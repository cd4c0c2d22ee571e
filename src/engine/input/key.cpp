/*
 * Converts between Key values and names through one table indexed by the enum's value, so the
 * names must stay in the order of the enumerators.
 */
#include "engine/input/key.hpp"

#include <array>

namespace engine {

namespace {
// The size comes from f12, the last enumerator. A name left out would still compile: the later
// names would shift and the final entry would be empty.
constexpr std::array<std::string_view, size_t(Key::f12) + 1> kNames = {
    "unknown", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "up", "down", "left", "right", "enter", "escape", "space", "tab", "backspace", "delete", "home", "end",
    "page_up", "page_down", "shift", "ctrl", "alt", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9",
    "f10", "f11", "f12",
};
}  // namespace

Key key_from_name(std::string_view name) {
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return Key(i);
    return Key::unknown;
}

std::string_view key_name(Key k) {
    size_t i = size_t(k);
    return i < kNames.size() ? kNames[i] : kNames[0];
}

}  // namespace engine
