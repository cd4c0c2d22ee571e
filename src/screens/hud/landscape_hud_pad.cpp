// LandscapeHud: the direction pad with its switch cell and the quest-log box with its tabs.
#include "screens/hud/landscape_hud.hpp"

namespace tavri {

void LandscapeHud::build_pad_and_quest_log() {}

void LandscapeHud::layout_pad_and_quest_log() {}

void LandscapeHud::frame_pad_and_quest_log(double) {}

void LandscapeHud::refresh_quest_log() {}

}  // namespace tavri
