#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "activities/dungeon.hpp"
#include "core/inventory.hpp"
#include "net/net.hpp"
#include "world/player_movement.hpp"
#include "world/world_fixture.hpp"
#include "world/world_geometry.hpp"
#include "world/world.hpp"
#include "activity_world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;

// The world with its activities and the packaged dungeon table: a small meadow, the
// floors far east of it.
class DungeonWorldTest : public test::ActivityWorldTest {
protected:
    Dungeon& dungeon_of(World& w) { return *ActivitySet::of(w)->dungeon; }
};

TEST_F(DungeonWorldTest, FloorsJoinTheWalkGridAndTheirGatesAndPortalsAreCostly) {
    World* w = enter({"S....", ".....", "....."});
    ASSERT_TRUE(w && w->built());
    Dungeon& d = dungeon_of(*w);
    ASSERT_TRUE(d.valid);
    const DungeonFloor& f = d.floors[0];
    ASSERT_FALSE(f.cells.empty());
    auto& grid = w->grid();
    EXPECT_TRUE(grid.astar.in_region(f.exit_cell));
    EXPECT_FALSE(grid.astar.is_solid(f.exit_cell));
    const auto path = grid.find_path(f.spawn_cell, f.down_cell);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), f.down_cell);
    ASSERT_FALSE(f.portal_cells.empty());
    EXPECT_EQ(grid.astar.weight(f.portal_cells.front()), WalkGrid::TRIGGER_WEIGHT);
    EXPECT_EQ(grid.astar.weight(f.spawn_cell), 1.f);
    // Floor cells are never safe, and remembering a floor cell marks it as inside.
    EXPECT_FALSE(w->safe().is_safe(f.exit_cell));
    w->movement().place(f.spawn_cell);
    w->remember_pos();
    EXPECT_TRUE(Inventory::instance().last_dg);
    w->movement().place({0, 0});
    w->remember_pos();
    EXPECT_FALSE(Inventory::instance().last_dg);
}

TEST_F(DungeonWorldTest, APositionSavedOnAWaitingFloorIsRestoredInsideIt) {
    // The second floor waits for its first need on a client; a save on it builds it.
    World* first = enter({"S....", "....."});
    ASSERT_TRUE(first);
    int lazy = -1;
    for (int i = 0; i < int(dungeon_of(*first).floors.size()); ++i)
        if (dungeon_of(*first).floors[i].lazy) lazy = i;
    ASSERT_GE(lazy, 0) << "the packaged table has a lazy floor";
    Dungeon& probe = dungeon_of(*first);
    probe.ensure(lazy);
    const Cell saved = probe.floors[lazy].spawn_cell;

    // The character's save holds the position when its world ends; the next world of
    // the same character reads it back.
    World* w = enter({"S....", "....."}, "Penjelajah");
    ASSERT_TRUE(w);
    Inventory::instance().last_pos = {saved.x, saved.y};
    Inventory::instance().last_dg = true;
    tree.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session(), test::picture_map({"S....", "....."})));
    frame(0);
    w = dynamic_cast<World*>(tree.current_scene());
    ASSERT_TRUE(w && w->built());
    Dungeon& d = dungeon_of(*w);
    EXPECT_FALSE(d.floors[lazy].lazy);
    EXPECT_EQ(w->movement().tile_pos, saved);
    EXPECT_TRUE(d.active);
    EXPECT_EQ(d.cur, lazy);
}

TEST_F(DungeonWorldTest, CrossingTheGateOnAWalkDoesNothingAndStoppingOnItEnters) {
    // A one-cell path along the row of the packaged entrance, so that a walk must cross it.
    World* probe = enter({"S"});
    ASSERT_TRUE(probe);
    const Cell gate = dungeon_of(*probe).entrance;
    engine::Json map = test::picture_map({"S"});
    map["ground"] = engine::Json::array();
    for (int x = gate.x - 3; x <= gate.x + 3; ++x) map["ground"].push_back({x, gate.y, 30, 40});
    map["start"] = {gate.x - 2, gate.y};
    World* w = enter_map(map);
    ASSERT_TRUE(w && w->built());
    Dungeon& d = dungeon_of(*w);
    auto walk_to = [&](Cell c) {
        w->movement().click_move(WorldGeometry::center(c));
        for (int i = 0; i < 60 && w->movement().tile_pos != c; ++i) frame(0.1);
        for (int i = 0; i < 6; ++i) frame(0.1);  // the last slide ends
    };
    walk_to({gate.x + 2, gate.y});
    EXPECT_EQ(w->movement().tile_pos, (Cell{gate.x + 2, gate.y}));
    EXPECT_FALSE(d.busy);
    EXPECT_FALSE(d.active);
    walk_to(gate);
    EXPECT_TRUE(d.busy);
    for (int i = 0; i < 25; ++i) frame(0.1);
    EXPECT_TRUE(d.active);
    EXPECT_EQ(d.cur, 0);
    EXPECT_EQ(w->movement().tile_pos, d.floors[0].spawn_cell);
}

}  // namespace
}  // namespace tavri
