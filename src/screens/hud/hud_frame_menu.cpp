// HudFrame: the in-game menu (build step 13), the first-run welcome (step 15), the menu
// toggle and the per-frame stats.
#include "screens/hud/hud_frame.hpp"

namespace tavri {

void HudFrame::build_menu() {}

void HudFrame::schedule_welcome() {}

void HudFrame::toggle_menu() {}

void HudFrame::update_stats(double) {}

void HudFrame::place_menu_parts(const LandscapeGeometry&, engine::Vec2) {}

}  // namespace tavri
