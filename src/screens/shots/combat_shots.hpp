#pragma once
// Fighting on the world screen as pictures: a monster targeted and struck with its damage
// rising, the death screen, and a confirm box over the world.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class CombatShots {
public:
    // "world-fight", "world-dead" or "world-confirm": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
