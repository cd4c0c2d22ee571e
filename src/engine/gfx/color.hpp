#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// RGBA colour with channels 0..1 (values above 1 are allowed for modulation that brightens).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // "rrggbb", "#rrggbb", "rrggbbaa" or "#rrggbbaa"; nullopt for anything else.
    static std::optional<Color> from_hex(std::string_view text);
    static Color hex(uint32_t rgb, float alpha = 1.f) {
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    // Channel as a byte, clamped.
    static uint8_t to_byte(float v) { return v <= 0 ? 0 : v >= 1 ? 255 : uint8_t(v * 255.f + 0.5f); }
    float luminance() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

// Hue, saturation and value, each 0..1.
struct Hsv {
    float h = 0, s = 0, v = 0;
};
Hsv rgb_to_hsv(float r, float g, float b);
void hsv_to_rgb(const Hsv& hsv, float& r, float& g, float& b);

}  // namespace engine
