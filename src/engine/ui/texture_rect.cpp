/*
 * Draws a picture in the control's rectangle. place() works out which part of the picture goes
 * where for each stretch mode, and draw() clips the result to the control. Tiling needs many
 * copies, so draw() handles it before place() is reached.
 */
#include "engine/ui/texture_rect.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

TextureRect::TextureRect(TextureRef t, Stretch s) : texture(std::move(t)), stretch(s) { mouse_filter = MouseFilter::pass; }

TextureRect::Placement TextureRect::place(Vec2 ts, const Rect& box, Stretch s) {
    Rect full{0, 0, ts.x, ts.y};
    // A picture without area would make the scales below divide by zero.
    if (ts.x <= 0 || ts.y <= 0) return {full, box};
    switch (s) {
    case Stretch::keep: return {full, {box.pos(), ts}};
    case Stretch::keep_centered: return {full, {box.center() - ts / 2, ts}};
    case Stretch::keep_aspect:
    case Stretch::keep_aspect_centered: {
        float k = std::min(box.w / ts.x, box.h / ts.y);
        // The smaller scale fits both sides: a 100 by 50 picture in a 100 by 100 box keeps its
        // size.
        Vec2 sz = ts * k;
        Vec2 at = s == Stretch::keep_aspect ? box.pos() : box.center() - sz / 2;
        return {full, {at, sz}};
    }
    case Stretch::keep_aspect_covered: {
        // Fill the box; show the centre part of the picture that has the box's shape.
        float k = std::max(box.w / ts.x, box.h / ts.y);
        // The same picture and box give k = 2, so a 50 by 50 part is shown, starting at x = 25.
        Vec2 shown = box.size() / k;
        return {{(ts.x - shown.x) / 2, (ts.y - shown.y) / 2, shown.x, shown.y}, box};
    }
    default: return {full, box};
    }
}

Vec2 TextureRect::content_minimum_size() const {
    return (!expand && texture) ? texture->size() : Vec2{0, 0};
}

void TextureRect::draw(Canvas& canvas) {
    if (!texture) return;
    Rect r = global_rect();
    DrawOptions o;
    o.modulate = modulate_in_tree();
    o.flip_h = flip_h;
    o.flip_v = flip_v;
    if (stretch == Stretch::tile) {
        canvas.push_clip(r);
        for (float y = r.y; y < r.end().y; y += float(texture->height()))
            for (float x = r.x; x < r.end().x; x += float(texture->width())) canvas.draw(texture, {x, y}, o);
        canvas.pop_clip();
        return;
    }
    Placement p = place(texture->size(), r, stretch);
    // The keep modes can place a picture larger than the box, so the clip cuts off the overflow.
    canvas.push_clip(r);
    canvas.draw_sub(texture, p.src, p.dest, o);
    canvas.pop_clip();
}

}  // namespace engine
