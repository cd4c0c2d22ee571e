#include "screens/hud/minimap_screen.hpp"

namespace tavri {

MinimapPanel::MinimapPanel(MiniMap& map) : map_(&map), life_(map.life()) {}

bool MinimapPanel::is_open() const { return map() && MiniMap::open_state(); }

void MinimapPanel::close() {
    if (is_open()) map()->toggle();
}

void MinimapPanel::toggle() {
    if (MiniMap* m = map()) m->toggle();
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
