/*
 * Narrows a view to the strip between the side panels for map labels, and holds the one installed
 * factory that makes each world's display, giving null when none was installed.
 */
#include "world/world_hud.hpp"

#include <algorithm>

namespace tavri {

namespace {

WorldHud::Factory& factory() {
    static WorldHud::Factory f;
    return f;
}

}  // namespace

LabelRoom WorldHud::label_room(const engine::Rect& view) const {
    float left = view.x, right = view.end().x;
    // A panel centred exactly on the view's centre counts as a right-hand one.
    for (const engine::Rect& s : side_panels()) {
        if (s.center().x < view.center().x) left = std::max(left, s.end().x);
        else right = std::min(right, s.x);
    }
    return {top_panels(), {left, view.y, std::max(0.f, right - left), view.h}, {}};
}

void WorldHud::install(Factory f) { factory() = std::move(f); }

std::unique_ptr<WorldHud> WorldHud::make(World& world) { return factory() ? factory()(world) : nullptr; }

}  // namespace tavri
