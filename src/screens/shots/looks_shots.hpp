#pragma once
// The skin shop, the premium shop, the character window's four tabs and the minimap over
// the world, for the screenshot tool.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class LooksShots {
public:
    // "skins", "premium", "charinfo", "charinfo-monster", "charinfo-gathering",
    // "charinfo-crafter", "minimap", "minimap-floor": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
