#pragma once
#include <cstdint>

#include "engine/core/color.hpp"

namespace engine {

// Byte-level helpers for the drawing code (the colour type itself lives in core).
constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}
constexpr Color rgb_hex(uint32_t rgb, float alpha = 1.f) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
}
// A channel as a byte, clamped.
constexpr uint8_t to_byte(float v) { return v <= 0 ? 0 : v >= 1 ? 255 : uint8_t(v * 255.f + 0.5f); }
constexpr float luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Hue, saturation and value, each 0..1.
struct Hsv {
    float h = 0, s = 0, v = 0;
};
Hsv rgb_to_hsv(float r, float g, float b);
void hsv_to_rgb(const Hsv& hsv, float& r, float& g, float& b);

}  // namespace engine
