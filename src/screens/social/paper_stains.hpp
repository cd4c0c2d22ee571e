#pragma once
// The faint stains on the player sheet's paper: nine circles whose places and sizes come
// from a generator seeded by the box's size, so a box of one size always shows the same
// stains, on every platform and standard library.
#include <vector>

#include "engine/core/vec2.hpp"

namespace tavri {

struct PaperStain {
    engine::Vec2 centre;  // inside the box, from its top left
    float radius = 0;
};

class PaperStains {
public:
    static constexpr int COUNT = 9;
    static constexpr float MIN_RADIUS = 6, MAX_RADIUS = 22;
    // Centres between 10 % and 90 % of each side.
    static constexpr float EDGE = 0.1f;

    static std::vector<PaperStain> for_box(engine::Vec2 size);
};

}  // namespace tavri
