#include "screens/shots/farm_shots.hpp"

#include "activities/activity_set.hpp"
#include "activities/farm_and_land.hpp"
#include "activities/farming.hpp"
#include "activities/rent_land.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/core/clock.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

}  // namespace

bool FarmShots::render(std::string_view screen, engine::Canvas& canvas) {
    if (screen != "world-farm" && screen != "world-farm-seeds") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    const engine::Json who = WorldShots::sample_character();
    World* w = WorldShots::enter(shell, who);
    ActivitySet* set = w ? ActivitySet::of(*w) : nullptr;
    if (!set || !set->farm_and_land) return false;
    Farming& farm = set->farm_and_land->farm();
    RentLand& rent = set->farm_and_land->rent();
    Inventory& inv = w->inv();
    inv.add_item(720, 1, true);
    for (int64_t seed = 700; seed <= 703; ++seed) inv.add_item(seed, 5, true);
    inv.farm_xp = 300;

    // A row of plots in every state, from dry soil to the ripe crop of each kind.
    const double now = engine::clock().unix_seconds();
    const auto& crops = farm.table.crops;
    int x = 44;
    for (size_t i = 0; i < crops.size() && i < 8; ++i, ++x) {
        const double grow = std::max(crops[i].grow, 1.0);
        const double part[] = {0.05, 0.3, 0.7, 1.0};
        for (int k = 0; k < 4; ++k)
            inv.farm[Farming::key({x, 49 + k})] = {{"s", 2}, {"crop", crops[i].id}, {"t", now - grow * part[k]}};
    }
    for (int y = 49; y < 53; ++y) inv.farm[Farming::key({43, y})] = {{"s", 1}};
    inv.farm[Farming::key({52, 51})] = {{"s", 1}};
    const std::string me = engine::json_str(who, "name", "");
    rent.server_set_owner(1, me, int64_t(now) + 5 * 86400);
    rent.server_set_owner(2, "Wulan", int64_t(now) + 86400);
    for (int y = 46; y < 51; ++y) inv.farm[Farming::key({60, y})] = {{"s", 2}, {"crop", crops[0].id}, {"t", now - 30}};

    PlayerMovement& mv = w->movement();
    const engine::Cell at{53, 51};
    mv.place(at);
    w->cam().target = mv.foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();
    farm.build();
    rent.notify(2, true);
    if (screen == "world-farm-seeds") farm.interact({52, 51});  // tilled beside the player
    for (int i = 0; i < 20; ++i) shell.frame(STEP, nullptr);
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri
