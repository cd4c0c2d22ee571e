/*
 * Ties the world's loot to the activities built with it, in both directions. Rare drops are asked
 * for through a hook on the loot that answers from the dungeon floor under a cell, and node states
 * from a network snapshot given to the loot come out in the gathering. Both tests enter a small
 * map and then reach the activity through its ActivitySet.
 */
#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "activities/dungeon.hpp"
#include "activities/gathering.hpp"
#include "world/floor_loot.hpp"
#include "world/world.hpp"
#include "activity_world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

using FloorLootActivitiesTest = test::ActivityWorldTest;

TEST_F(FloorLootActivitiesTest, RareDropsAreTheSettingOfTheGeneratedFloorUnderTheKill) {
    World* w = enter({"S....", "....."});
    ASSERT_TRUE(w && w->built());
    const Dungeon& d = *ActivitySet::of(*w)->dungeon;
    ASSERT_TRUE(d.valid);
    auto& at = w->loot().hooks.rare_drops_at;
    ASSERT_TRUE(at);
    EXPECT_TRUE(at({1, 1}).is_null());  // the meadow
    // Guards the loop below, which would also pass if every generated floor had an empty list.
    bool some_floor_has_them = false;
    for (size_t i = 0; i < d.floors.size(); ++i) {
        const auto& f = d.floors[i];
        if (f.cells.empty()) continue;  // not generated yet
        const Json want = engine::json_array(f.cfg, "rare_drops");
        some_floor_has_them = some_floor_has_them || !want.empty();
        EXPECT_EQ(at(f.spawn_cell), want) << "floor " << i;
    }
    EXPECT_TRUE(some_floor_has_them);
    // A sure drop on a floor cell comes out through the level cap.
    const DungeonFloor* floor = nullptr;
    for (const auto& f : d.floors)
        if (!f.cells.empty()) floor = &f;
    ASSERT_TRUE(floor);
    const Cell on_floor = floor->spawn_cell;
    // The capture copies the old hook before the assignment replaces it, so the new hook can ask
    // the old one without calling itself. Cells with no setting, such as the meadow, stay null.
    at = [&, real = at](Cell c) { return real(c).is_null() ? Json() : Json::parse("[[97, 1.0]]"); };
    EXPECT_EQ(w->loot().floor_rare_drops(on_floor, 1), std::vector<int64_t>{97});
    EXPECT_TRUE(w->loot().floor_rare_drops({1, 1}, 1).empty());
}

TEST_F(FloorLootActivitiesTest, EnteringANetworkedWorldHandsTheNodeStatesToGathering) {
    World* w = enter({"S....", "....."});
    ASSERT_TRUE(w && w->built());
    const Json node = {{"c", Json::array({3, 1})}, {"kind", "wood"}, {"tier", 2}, {"v", 1}, {"n", 3}, {"max", 4}};
    w->loot().net_snapshot(Json::array({node}), Json::parse(R"([{"x":1,"y":0,"id":1,"n":2}])"));
    const Gathering& g = *ActivitySet::of(*w)->gathering;
    ASSERT_TRUE(g.has_node_at({3, 1}));
    EXPECT_EQ(g.nodes.at({3, 1}).charges, 3);
    EXPECT_EQ(w->loot().loot_items_at({1, 0}), Json::parse(R"([[1, 2, "", 0, -1]])"));
}

}  // namespace
}  // namespace tavri
