/*
 * Filters monsters by distance in two stages, so the full world list is scanned only on a rebuild.
 */
#include "world/nearby_monsters.hpp"

#include <cstdlib>

#include "world/world_monster.hpp"

namespace tavri {

namespace {

bool within(engine::Cell a, engine::Cell b, int dx, int dy) {
    return std::abs(a.x - b.x) <= dx && std::abs(a.y - b.y) <= dy;
}

}  // namespace

void NearbyMonsters::tick(double dt, engine::Cell player, const std::vector<engine::NodeRef>& monsters) {
    timer_ += dt;
    if (timer_ >= REBUILD) {
        timer_ = 0;
        list_.clear();
        for (const auto& r : monsters)
            if (auto* m = r.as<WorldMonster>(); m && within(m->cell(), player, LIST_DX, LIST_DY)) list_.push_back(r);
    }
    // Distance is checked again because cells change between rebuilds; a reference whose monster
    // has gone gives null and is skipped.
    for (const auto& r : list_)
        if (auto* m = r.as<WorldMonster>(); m && within(m->cell(), player, TICK_DX, TICK_DY)) m->tick(dt);
}

}  // namespace tavri
