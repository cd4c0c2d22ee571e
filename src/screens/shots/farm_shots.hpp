#pragma once
// Farming and rented land as pictures: the south fields with plots in every state, the
// lands with their signs, the rent keeper and a door banner, and the seed menu open.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class FarmShots {
public:
    // "world-farm" or "world-farm-seeds"; false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri
