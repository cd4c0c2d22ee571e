/*
 * Hands each draw to the stored painter with the control's rectangle and tint, and builds the
 * round status dot as one such painter.
 */
#include "screens/social/painted_area.hpp"

namespace tavri {

PaintedArea::PaintedArea(Painter painter, MouseFilter filter) : painter_(std::move(painter)) { mouse_filter = filter; }

void PaintedArea::draw(engine::Canvas& canvas) {
    if (painter_) painter_(canvas, global_rect(), modulate_in_tree());
}

PaintedArea* PaintedArea::add_dot(engine::Control& parent, engine::Vec2 centre, float radius, bool online) {
    auto* dot = parent.add<PaintedArea>([online](engine::Canvas& c, const engine::Rect& r, engine::Color tint) {
        const engine::Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
        // The dark disc fills the control and the coloured one is 1.5 units smaller, which leaves
        // a rim: a radius of 6 shows 4.5 of colour.
        c.fill_circle(mid, r.w / 2, engine::Color{0.1f, 0.07f, 0.05f, 0.8f} * tint);
        c.fill_circle(mid, r.w / 2 - 1.5f, (online ? ONLINE : OFFLINE) * tint);
    });
    dot->set_rect({centre.x - radius, centre.y - radius, radius * 2, radius * 2});
    return dot;
}

}  // namespace tavri
