#pragma once
// Monsters on the world screen as a picture: a few creatures just outside the town near
// the start, walking about, one of them hurt with its bar showing and an animal with its
// mark.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class MonsterShots {
public:
    // "world-monsters": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
