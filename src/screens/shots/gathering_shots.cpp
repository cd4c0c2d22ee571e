/*
 * Makes one picture of wood being chopped by running the real world screen in fixed steps. It
 * enters the world with the sample character, picks a tree, puts the player on the cell below it
 * and starts the harvest, then runs undrawn frames before the single one drawn to the canvas.
 */
#include "screens/shots/gathering_shots.hpp"

#include <cstdlib>

#include "activities/activity_set.hpp"
#include "activities/gathering.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

}  // namespace

bool GatheringShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "world-gathering") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    ActivitySet* set = ActivitySet::of(*w);
    if (!set || !set->gathering) return false;
    Gathering& g = *set->gathering;

    // The tier-1 tree nearest the start that has an open cell below it.
    const engine::Cell start = w->map().start;
    // Stays NO_TILE when no node passes the test below, and the shot then returns false.
    engine::Cell tree = Gathering::NO_TILE;
    int best = 1 << 30;
    for (const auto& [c, n] : g.nodes) {
        // Counted in straight steps: from (10, 10) to (13, 8) is 3 + 2 = 5. Of two equally near
        // trees the first one met stays.
        const int d = std::abs(c.x - start.x) + std::abs(c.y - start.y);
        if (n.kind == "wood" && n.tier == 1 && w->is_walkable({c.x, c.y + 1}) && d < best) {
            best = d;
            tree = c;
        }
    }
    if (WorldGeometry::is_none(tree)) return false;
    w->inv().add_item(760, 1, true);
    PlayerMovement& mv = w->movement();
    mv.place({tree.x, tree.y + 1});
    w->cam().target = mv.foot_position() + engine::Vec2{32, -96};
    w->cam().reset_smoothing();
    g.interact(tree);
    // Past the first strike, so the sparks fly and the bar stands part-way.
    for (int i = 0; i < 60; ++i) shell.frame(STEP, nullptr);
    g.fx.add_float("+2 " + Items::instance().item_name(400), Gathering::item_color(400), 0, 400, mv.tile_pos);
    // These 12 frames are 0.2 s, so the gain text has begun to move but is still fresh in the
    // drawn frame.
    for (int i = 0; i < 12; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
