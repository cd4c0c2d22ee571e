/*
 * Forwards the screen calls to a minimap it does not own. Each of them fetches the pointer through
 * map(), which gives null once the minimap's life token has expired, so the panel then reads as
 * closed and ignores toggles and layout.
 */
#include "screens/hud/minimap_panel.hpp"

namespace tavri {

MinimapPanel::MinimapPanel(MiniMap& map) : map_(&map), life_(map.life()) {}

bool MinimapPanel::is_open() const { return map() && MiniMap::open_state(); }

void MinimapPanel::close() {
    if (is_open()) map()->toggle();
}

void MinimapPanel::toggle() {
    if (MiniMap* m = map()) m->toggle();
}

engine::Rect MinimapPanel::shown_rect() const {
    const MiniMap* m = map();
    return m && is_open() && m->is_visible_in_tree() ? m->interface_rect() : engine::Rect{};
}

void MinimapPanel::layout(const LandscapeGeometry& g, engine::Vec2) {
    MiniMap* m = map();
    if (!m) return;
    // The landscape display offers its own tab under the minimap.
    m->external_handle = true;
    m->scale = g.minimap_scale;
    m->set_position(g.minimap_pos);
}

}  // namespace tavri
