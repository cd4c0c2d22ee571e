/*
 * Builds the two kinds of box background and draws them on a canvas, multiplying the caller's tint
 * into each colour so that the style itself stays unchanged and can be shared.
 */
#include "engine/ui/style_box.hpp"

namespace engine {

std::shared_ptr<FlatStyle> FlatStyle::make(Color fill, Color border, float border_width, float radius, Margins content) {
    auto s = std::make_shared<FlatStyle>();
    s->fill = fill;
    s->border = border;
    s->border_width = border_width;
    s->corner_radius = radius;
    s->content_margins = content;
    return s;
}

void FlatStyle::draw(Canvas& canvas, const Rect& r, Color tint) const {
    // A shadow needs both some alpha and an offset, since without an offset the box would cover
    // it. It is drawn first so that the box lies on top.
    if (shadow.a > 0 && (shadow_offset.x != 0 || shadow_offset.y != 0))
        canvas.rounded_box({r.pos() + shadow_offset, r.size()}, corner_radius, shadow * tint);
    canvas.rounded_box(r, corner_radius, fill * tint, border * tint, border_width);
}

std::shared_ptr<TextureStyle> TextureStyle::make(TextureRef texture, Margins slice, Margins content) {
    auto s = std::make_shared<TextureStyle>();
    s->texture = std::move(texture);
    s->slice = slice;
    s->content_margins = content;
    return s;
}

void TextureStyle::draw(Canvas& canvas, const Rect& r, Color tint) const {
    canvas.draw_nine_slice(texture, r, slice, modulate * tint, draw_center);
}

}  // namespace engine
