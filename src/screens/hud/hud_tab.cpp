/*
 * Turns a left press into the pressed signal and draws the box with its arrow, which is turned
 * here corner by corner and sent as two textured triangles.
 */
#include "screens/hud/hud_tab.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "core/assets.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/input/input_event.hpp"

namespace tavri {

HudTab::HudTab(std::string tip)
    : box_(Assets::instance().ui("backdrop_smallbox")), arrow_(Assets::instance().ui("indicator_trianglemarker")) {
    tooltip = std::move(tip);
    mouse_filter = MouseFilter::stop;
    set_size(SIZE);
}

// Release, movement and the other buttons return false and emit nothing.
bool HudTab::gui_input(const engine::InputEvent& e) {
    using T = engine::InputEvent::Type;
    if (e.type != T::pointer_down || e.button != engine::MouseButton::left) return false;
    pressed.emit();
    return true;
}

void HudTab::draw(engine::Canvas& canvas) {
    const engine::Rect r = global_rect();
    const engine::Color mod = modulate_in_tree();
    // Box and arrow are tested separately, so a missing picture leaves out just its own part.
    if (box_) canvas.draw_nine_slice(box_, r, engine::Margins(4), mod);
    if (!arrow_) return;
    // The arrow's corners turned about the tab's centre (y grows downward, so a positive
    // angle turns clockwise on the screen).
    const float a = degrees_ * std::numbers::pi_v<float> / 180, c = std::cos(a), s = std::sin(a);
    const engine::Vec2 mid = r.center();
    // At 90 degrees the middle of the arrow's right edge, (10, 0), lands at (0, 10), straight
    // below the centre.
    auto at = [&](float x, float y) { return engine::Vec2{mid.x + x * c - y * s, mid.y + x * s + y * c}; };
    const float hw = ARROW.x / 2, hh = ARROW.y / 2;
    const engine::Vec2 p[4] = {at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)};
    const engine::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<engine::Vertex> v;
    std::vector<engine::Vec2> u;
    // Corners 0-1-2 and 0-2-3 share a diagonal; position and texture corner use the same index, so
    // the picture turns with the shape.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        v.push_back({p[i], mod});
        u.push_back(uv[i]);
    }
    canvas.triangles(v, arrow_, u);
}

}  // namespace tavri
