#pragma once
// The head-up display as pictures: "hud" shows the side panels over the world with a worn
// set, a bag of potions, stacks and a broken tool, loot on the player's tile and a selected
// cell; "bag" opens the bag window over it with a stack selected.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class HudPanelShots {
public:
    // False for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
