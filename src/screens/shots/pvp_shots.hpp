#pragma once
// PvP on the world screen as pictures: the arena's gate with the zone overlay and the
// zone label and PvP button, and the arena's entry confirmation.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class PvpShots {
public:
    // "world-arena" or "world-arena-enter": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
