#pragma once
// What the in-game menu, the welcome letter, quitting and the per-frame stats keep in the
// head-up frame; filled at build steps 13 and 15.
#include <array>
#include <cstdint>
#include <memory>

#include "screens/overlay/in_game_menu.hpp"

namespace tavri {

class LowHealthWarning;

}  // namespace tavri

namespace engine {
class Label;
}

namespace tavri {

struct HudMenuParts {
    InGameMenu* menu = nullptr;
    std::unique_ptr<InGameMenu::Actions> actions;
    // Over the whole window, above the head-up layer.
    LowHealthWarning* low_health = nullptr;
    // Seconds left of each skill button's cooldown, over the button.
    std::array<engine::Label*, 2> skill_cooldowns{};
    // The level the status frame shows; -1 until the first frame writes it.
    int64_t shown_level = -1;
};

}  // namespace tavri
