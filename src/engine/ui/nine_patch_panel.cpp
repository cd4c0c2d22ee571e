/*
 * Draws a stretched framed texture and works out which part of it surely covers what lies beneath;
 * both read the same slice margins, so a change there moves drawing, minimum size and cover
 * together.
 */
#include "engine/ui/nine_patch_panel.hpp"

namespace engine {

NinePatchPanel::NinePatchPanel(TextureRef t, Margins s) : texture(std::move(t)), slice(s) {}

Vec2 NinePatchPanel::content_minimum_size() const { return {slice.left + slice.right, slice.top + slice.bottom}; }

Rect NinePatchPanel::opaque_rect() const {
    if (!texture || !draw_center || modulate_in_tree().a < 1 || !is_visible_in_tree()) return {};
    // One column past each cut is tested too: a 48-wide texture with 12-unit cuts passes 11 and
    // 37.
    const int x0 = int(slice.left) - 1, x1 = texture->width() - int(slice.right) + 1;
    if (!texture->opaque_columns(x0, x1)) return {};
    const Rect g = global_rect();
    // A unit in from the cuts: the pieces' edges are rounded to whole pixels.
    return {g.x + slice.left + 1, g.y, std::max(0.f, g.w - slice.left - slice.right - 2), g.h};
}

void NinePatchPanel::draw(Canvas& canvas) {
    canvas.draw_nine_slice(texture, global_rect(), slice, modulate_in_tree(), draw_center);
}

}  // namespace engine
