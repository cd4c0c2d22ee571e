#include "screens/shots/dungeon_shots.hpp"

#include <cstdlib>

#include "activities/activity_set.hpp"
#include "activities/dungeon.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/monster.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

// The floor's monster nearest to `c` steps onto it, when it is free: the shot shows one in
// plain view (one that wandered under the chat's tabs shows only its name over them).
void bring_monster(World& w, engine::Cell c) {
    if (!w.is_walkable(c) || w.monster_at(c)) return;
    Monster* nearest = nullptr;
    int best = 1 << 30;
    for (const engine::NodeRef& r : w.monsters) {
        auto* m = r.as<Monster>();
        if (!m || m->dead()) continue;
        const int d = std::abs(m->cell().x - c.x) + std::abs(m->cell().y - c.y);
        if (d < best) best = d, nearest = m;
    }
    if (nearest) nearest->net_move(c, "left");
}

}  // namespace

bool DungeonShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "world-dungeon" && screen != "world-dungeon-stairs" && screen != "world-dungeon-gate" &&
        screen != "world-dungeon-portal")
        return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    ActivitySet* set = w ? ActivitySet::of(*w) : nullptr;
    if (!set || !set->dungeon || !set->dungeon->valid) return false;
    Dungeon& d = *set->dungeon;
    PlayerMovement& mv = w->movement();
    engine::Cell at = d.entrance;
    if (screen == "world-dungeon-gate") {
        at = {d.entrance.x, d.entrance.y + 1};
    } else {
        d.enter_silent(0);
        const DungeonFloor& f = d.floors[0];
        // A few steps in from the arrival cell, with the exit in view.
        at = {f.spawn_cell.x + 3, f.spawn_cell.y + 1};
        if (!f.holds(at)) at = f.spawn_cell;
        if (screen == "world-dungeon-stairs" && f.has_down()) at = {f.down_cell.x, f.down_cell.y + 2};
        if (screen == "world-dungeon-portal") {
            if (f.portal_cells.empty()) return false;
            w->inv().level = 12;
            at = f.portal_cells.front();
        }
    }
    mv.place(at);
    if (screen == "world-dungeon") bring_monster(*w, {at.x + 2, at.y - 1});
    w->cam().target = mv.foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    if (screen == "world-dungeon-portal") d.on_step(at);
    for (int i = 0; i < 20; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
