#pragma once
// Client-side culling of monsters: every 0.25 s a list of those within 34 x 26 cells of
// the player is rebuilt; each frame only those of the list still within 30 x 22 cells
// think and act.
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/node_ref.hpp"

namespace tavri {

class WorldMonster;

class NearbyMonsters {
public:
    static constexpr double REBUILD = 0.25;
    static constexpr int LIST_DX = 34, LIST_DY = 26, TICK_DX = 30, TICK_DY = 22;

    void tick(double dt, engine::Cell player, const std::vector<engine::NodeRef>& monsters);
    size_t listed() const { return list_.size(); }

private:
    std::vector<engine::NodeRef> list_;
    double timer_ = REBUILD;  // the first frame builds the list
};

}  // namespace tavri
