/*
 * Turns a sprite's scale, offset and mirroring into one rectangle, and hands that with the picture
 * to the canvas in a single draw.
 */
#include "engine/gfx/sprite.hpp"

namespace engine {

Vec2 Sprite::drawn_size() const {
    Vec2 s = region ? region->size() : texture ? texture->size() : Vec2{};
    return {s.x * scale.x, s.y * scale.y};
}

Rect Sprite::dest(Vec2 origin) const {
    Vec2 s = drawn_size();
    // With mirror_width 64, offset 10 and a drawn width of 20, the mirrored offset is 34.
    float ox = mirrored ? mirror_width - offset.x - s.x : offset.x;
    return {origin.x + ox, origin.y + offset.y, s.x, s.y};
}

void Sprite::draw(Canvas& canvas, Vec2 origin) const {
    if (!texture) return;
    DrawOptions o;
    o.modulate = modulate;
    o.flip_h = mirrored;
    o.filter = filter;
    Rect src = region.value_or(Rect{0, 0, float(texture->width()), float(texture->height())});
    canvas.draw_sub(texture, src, dest(origin), o);
}

}  // namespace engine
