/*
 * Draws the world in the control's own coordinates and passes left presses to it as world points.
 * The world and its HUD answer for the global rectangle, so their results are shifted by its
 * origin before drawing.
 */
#include "world/world_view.hpp"

#include "world/world.hpp"
#include "world/world_hud.hpp"

namespace tavri {

WorldView::WorldView(World& world) : world_(world) {
    name = "world_view";
    mouse_filter = MouseFilter::pass;
    set_anchors_preset(Preset::full_rect);
}

void WorldView::draw(engine::Canvas& canvas) {
    const engine::Rect r = global_rect();
    std::vector<engine::Rect> parts = world_.open_parts(r);
    const LabelRoom room = world_.hud() ? world_.hud()->label_room(r).mapped([&](engine::Vec2 p) { return p - r.pos(); })
                                        : LabelRoom{};
    // For a control at (10, 20), a part at (15, 50) becomes (5, 30), and the transform below adds
    // the origin back.
    for (engine::Rect& p : parts) p = {p.pos() - r.pos(), p.size()};
    canvas.push_transform({r.pos(), 1.f});
    world_.draw_world(canvas, r.size(), parts, room);
    canvas.pop_transform();
}

bool WorldView::gui_input(const engine::InputEvent& e) {
    if (e.type != engine::InputEvent::Type::pointer_down || e.button != engine::MouseButton::left) return false;
    world_.tap(world_.cam().screen_to_world(e.pos));
    return true;
}

}  // namespace tavri
