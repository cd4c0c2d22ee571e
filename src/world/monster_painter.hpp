#pragma once
// Draws the world's monsters: each creature among the map's sorted objects, then every
// health bar over them all, then every name above the bars. Fading bodies of the dead
// are drawn until they are gone, so the painter keeps its own list of the monsters made.
#include <vector>

#include "engine/core/node_ref.hpp"
#include "world/world_layers.hpp"

namespace tavri {

class Monster;

class MonsterPainter {
public:
    // Monsters standing this far outside the view are still drawn (big creatures).
    static constexpr float VIEW_MARGIN = 128;

    void attach(WorldLayers& layers);
    void add(Monster& m);
    size_t count() const { return list_.size(); }

private:
    // The live monsters near the view, dropping those that are gone.
    std::vector<const Monster*> seen(const engine::Rect& view);

    std::vector<engine::NodeRef> list_;
    WorldLayers::Handle figures_, bars_, names_;
};

}  // namespace tavri
