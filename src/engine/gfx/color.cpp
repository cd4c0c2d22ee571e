/*
 * Converts colours between RGB and HSV, with hue as a fraction of a full turn split into six
 * sectors.
 */
#include "engine/gfx/color.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Hsv rgb_to_hsv(float r, float g, float b) {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float d = mx - mn;
    Hsv out;
    out.v = mx;
    out.s = mx > 0 ? d / mx : 0;
    if (d > 0) {
        float h;
        // Green below blue would make the hue negative, so a whole turn is added: (1, 0, 0.5)
        // gives -0.5 + 6 = 5.5, then 5.5 / 6 = 0.917.
        if (mx == r) h = (g - b) / d + (g < b ? 6.f : 0.f);
        else if (mx == g) h = (b - r) / d + 2.f;
        else h = (r - g) / d + 4.f;
        out.h = h / 6.f;
    }
    return out;
}

void hsv_to_rgb(const Hsv& c, float& r, float& g, float& b) {
    float h = c.h - std::floor(c.h);
    float s = std::clamp(c.s, 0.f, 1.f), v = c.v;
    float f = h * 6.f;
    // A tiny negative hue can round up to exactly 1 above, making f 6; the remainder returns it to
    // sector 0.
    int i = int(f) % 6;
    float fr = f - std::floor(f);
    float p = v * (1 - s), q = v * (1 - s * fr), t = v * (1 - s * (1 - fr));
    switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
}

}  // namespace engine
