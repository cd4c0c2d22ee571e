#pragma once
// The dungeon as pictures: a floor around its exit with the darkness, the stairs down
// with their label, the world's gate, and the portal menu over a floor.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class DungeonShots {
public:
    // "world-dungeon", "world-dungeon-stairs", "world-dungeon-gate", "world-dungeon-portal";
    // false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
