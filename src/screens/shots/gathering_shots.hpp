#pragma once
// Harvesting on the world screen as a picture: the player chopping the tree nearest the
// start with the bar part-way, sparks from the last strike, the other nodes with their
// labels, and a gain rising from the head.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class GatheringShots {
public:
    // "world-gathering": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
