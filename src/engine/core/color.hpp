#pragma once
// An RGBA colour with channels in 0..1, as used for modulate and text colours.
// Colour texts in data are six hexadecimal digits ("rrggbb"), optionally eight with alpha.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // nullopt unless the text is 6 or 8 hex digits (a leading '#' is allowed).
    static std::optional<Color> from_hex(std::string_view hex);
    // The parsed colour, or `fallback` when the text is not a colour.
    static Color hex_or(std::string_view hex, Color fallback);
    // "rrggbb", or "rrggbbaa" when alpha is below 1.
    std::string to_hex() const;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
};

}  // namespace engine
