/*
 * Converts colours between hex text and float channels. Each pair of digits is one byte, divided
 * by 255 on reading and rounded back on writing, so a parsed colour writes the same bytes again.
 */
#include "engine/core/color.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int to_byte(float v) {
    // NaN is the one value unequal to itself. It would pass through clamp and leave the result of
    // lround unspecified.
    if (!(v == v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::optional<Color> Color::from_hex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha keeps its 1 when only six digits are given.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" is 8 * 16 + 0 = 128, which gives about 0.502.
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
}

Color Color::hex_or(std::string_view hex, Color fallback) {
    auto c = from_hex(hex);
    return c ? *c : fallback;
}

std::string Color::to_hex() const {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    auto put = [&](float v) {
        int b = to_byte(v);
        out += digits[b >> 4];
        out += digits[b & 15];
    };
    put(r);
    put(g);
    put(b);
    // Compared as the byte to be written: 0.999 rounds to 255 and is left out just like 1.
    if (to_byte(a) != 255) put(a);
    return out;
}

}  // namespace engine
