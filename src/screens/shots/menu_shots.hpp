#pragma once
// The in-game menu, the welcome letter and the low-health glow over the world, for the
// screenshot tool.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class MenuShots {
public:
    // "menu", "welcome" or "world-low-health": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
