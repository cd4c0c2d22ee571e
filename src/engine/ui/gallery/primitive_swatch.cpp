/*
 * Paints one sample of each drawing call at fixed offsets from the control's corner, shapes in the
 * upper row and gradients below. The offsets assume the minimum size set in the constructor and
 * don't follow a larger one.
 */
#include "engine/ui/gallery/primitive_swatch.hpp"

#include <cmath>

#include "engine/gfx/color.hpp"

namespace engine {

PrimitiveSwatch::PrimitiveSwatch() {
    custom_minimum_size = {360, 84};
    mouse_filter = MouseFilter::ignore;
}

void PrimitiveSwatch::draw(Canvas& c) {
    Vec2 o = global_position();
    c.fill_rect({o.x, o.y, 40, 36}, rgb_hex(0xac3232));
    c.outline_rect({o.x + 48, o.y, 40, 36}, rgb_hex(0x306082), 3);
    c.rounded_box({o.x + 96, o.y, 56, 36}, 10, rgb_hex(0x5fcde4), rgb_hex(0x3f3f74), 3);
    c.fill_circle({o.x + 178, o.y + 18}, 17, rgb_hex(0xfbf236));
    c.ring({o.x + 222, o.y + 18}, 10, 17, rgb_hex(0x76428a));
    c.line({o.x + 246, o.y + 34}, {o.x + 290, o.y + 2}, rgb_hex(0x37946e), 5);
    c.line({o.x + 256, o.y + 2}, {o.x + 290, o.y + 34}, rgb_hex(0xd77bba), 2);
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Steps of a tenth of a turn, starting straight up since y grows downwards; alternating
        // radii of 18 and 8 make five points.
        float a = -1.5708f + float(i) * 0.6283f, r = i % 2 ? 8.f : 18.f;
        star.push_back({o.x + 322 + std::cos(a) * r, o.y + 19 + std::sin(a) * r});
    }
    c.fill_polygon(star, rgb_hex(0xdf7126));
    c.gradient_h({o.x, o.y + 46, 176, 36}, rgb_hex(0xac3232), rgb_hex(0xfbf236));
    c.gradient_v({o.x + 184, o.y + 46, 176, 36}, rgb_hex(0x639bff), rgb_hex(0x222034));
    // Drawn last, so the frame lies over both gradients.
    c.outline_rect({o.x, o.y + 46, 360, 36}, rgb_hex(0x45283c), 1);
}

}  // namespace engine
