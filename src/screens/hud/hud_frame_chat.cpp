// HudFrame: the chat panel and the target panel (build steps 6 and 9), the target panel's
// frame update and the placing of both.
#include "screens/hud/hud_frame.hpp"

namespace tavri {

void HudFrame::build_target_panel() {}

void HudFrame::build_chat() {}

void HudFrame::update_target_panel(double) {}

void HudFrame::place_chat_parts(const LandscapeGeometry&, engine::Vec2) {}

void HudFrame::toggle_chat(bool) {}

}  // namespace tavri
