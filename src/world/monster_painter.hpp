#pragma once
// Draws the world's monsters: each creature among the map's sorted objects, then every
// health bar over them all, then every name above the bars. The dead leave the world's
// list at once but fade for a moment, so the painter keeps those until they are gone.
#include <vector>

#include "engine/core/node_ref.hpp"
#include "world/world_layers.hpp"

namespace tavri {

class Monster;

class MonsterPainter {
public:
    // Monsters standing this far outside the view are still drawn (big creatures).
    static constexpr float VIEW_MARGIN = 128;

    // `live` is the world's monster list; it outlives the painter.
    explicit MonsterPainter(const std::vector<engine::NodeRef>& live) : live_(live) {}

    void attach(WorldLayers& layers);
    void add_fading(Monster& m);

private:
    // The live monsters near the view, dropping those that are gone.
    std::vector<const Monster*> seen(const engine::Rect& view);

    const std::vector<engine::NodeRef>& live_;
    std::vector<engine::NodeRef> fading_;
    WorldLayers::Handle figures_, bars_, names_;
};

}  // namespace tavri
