/*
 * Recolours pictures on the CPU, pixel by pixel and in place, leaving alpha as it was.
 * RecolorParams comes from a JSON record and shifts pixels in hue, saturation and value, with a
 * text key to tell one set from another. Recolor scales the channels directly, and only its eye
 * test looks at hue.
 */
#include "engine/gfx/recolor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

std::optional<RecolorParams> RecolorParams::from_json(const Json& j) {
    if (!j.is_object() || j.empty()) return std::nullopt;
    RecolorParams p;
    auto read = [&](const char* key, float& out) {
        double v = json_num(j, key, double(out));
        if (std::isfinite(v)) out = float(std::clamp(v, -1e6, 1e6));
    };
    read("hue", p.hue), read("sat", p.sat), read("val", p.val), read("val_add", p.val_add);
    read("tint_hue", p.tint_hue), read("tint_amt", p.tint_amt);
    return p;
}

std::string RecolorParams::key() const {
    // The clamp in from_json keeps each number to 13 characters at most (-1000000.0000), 78 for
    // the six, so they fit here with their labels.
    char buf[160];
    std::snprintf(buf, sizeof buf, "h%.4f s%.4f v%.4f a%.4f th%.4f ta%.4f", hue, sat, val, val_add, tint_hue, tint_amt);
    return buf;
}

Pixel RecolorParams::apply(Pixel p) const {
    if (p.a == 0) return p;
    Hsv c = rgb_to_hsv(p.r / 255.f, p.g / 255.f, p.b / 255.f);
    c.h = c.h + hue;
    // Back into one turn: 0.9 + 0.3 = 1.2 becomes 0.2, and -0.1 becomes 0.9.
    c.h -= std::floor(c.h);
    c.s = std::clamp(c.s * sat, 0.f, 1.f);
    c.v = std::clamp(c.v * val + val_add, 0.f, 1.f);
    float amt = std::clamp(tint_amt, 0.f, 1.f);
    if (amt > 0) {
        float target = tint_hue - std::floor(tint_hue);
        float d = target - c.h;
        // The pull takes the shorter way round the circle: from hue 0.05 to 0.95 the difference
        // 0.9 becomes -0.1.
        if (d > 0.5f) d -= 1.f;
        if (d < -0.5f) d += 1.f;
        // A grey pixel has no hue of its own to pull: it takes the tint's.
        c.h = c.s < 1e-4f ? target : c.h + d * amt;
        c.h -= std::floor(c.h);
        // Comes last because the grey test above needs the saturation from before the lift. At
        // half strength 0.1 rises to 0.3, while 0.5 or more stays.
        c.s = c.s + (std::max(c.s, 0.5f) - c.s) * amt;
    }
    float r, g, b;
    hsv_to_rgb(c, r, g, b);
    return {to_byte(r), to_byte(g), to_byte(b), p.a};
}

void RecolorParams::apply(Image& img) const {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.row(y)[x] = apply(img.row(y)[x]);
}

void Recolor::multiply(Image& img, const Color& t) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Pixel& p = img.row(y)[x];
            if (p.a == 0) continue;
            p = {to_byte(std::min(p.r / 255.f * t.r, 1.f)), to_byte(std::min(p.g / 255.f * t.g, 1.f)),
                 to_byte(std::min(p.b / 255.f * t.b, 1.f)), p.a};
        }
}

void Recolor::colorize(Image& img, const Color& c) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Pixel& p = img.row(y)[x];
            if (p.a == 0) continue;
            float l = std::min((0.3f * p.r + 0.59f * p.g + 0.11f * p.b) / 255.f * 1.7f, 1.f);
            p = {to_byte(l * c.r), to_byte(l * c.g), to_byte(l * c.b), p.a};
        }
}

Pixel Recolor::eye_pixel(Pixel p, const Color& eye) {
    Hsv c = rgb_to_hsv(p.r / 255.f, p.g / 255.f, p.b / 255.f);
    // Red lies at both ends of the hue circle, so lips need two ranges.
    bool lip = (c.h < 0.05f || c.h > 0.93f) && c.v > 0.5f;
    if (!(c.s > 0.22f && c.v > 0.10f && c.v < 0.92f) || lip) return p;
    // Value 0.19 gives 0.5, raised to 0.6; from 0.57 up the factor stays at 1.5.
    float k = std::clamp(c.v / 0.38f, 0.6f, 1.5f);
    return {to_byte(std::clamp(eye.r * k, 0.f, 1.f)), to_byte(std::clamp(eye.g * k, 0.f, 1.f)),
            to_byte(std::clamp(eye.b * k, 0.f, 1.f)), p.a};
}

void Recolor::eyes(Image& img, const Color& eye) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.row(y)[x] = eye_pixel(img.row(y)[x], eye);
}

}  // namespace engine
