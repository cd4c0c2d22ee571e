#pragma once
// The red ring under whatever the player attacks: the monster target, or another player
// chosen as a PvP target (which may recolour it). Drawn in the world at the marker level.
#include "engine/core/vec2.hpp"
#include "engine/core/color.hpp"

namespace tavri {

struct TargetMarker {
    static constexpr float SCALE = 2.5f;
    static constexpr engine::Color RED{1, 1, 1, 1};  // the picture is red itself

    bool visible = false;
    // Centre of the ring in map pixels.
    engine::Vec2 pos{};
    float alpha = 1;
    engine::Color color = RED;
};

}  // namespace tavri
