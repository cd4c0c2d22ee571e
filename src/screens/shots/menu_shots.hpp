#pragma once
// The in-game menu and the welcome letter over the world, for the screenshot tool.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class MenuShots {
public:
    // "menu" or "welcome": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
