/*
 * Kills the player on a dungeon floor and checks that the respawn lands on the map's own start
 * cell, with the dungeon inactive and the remembered dungeon position cleared.
 */
#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "activity_world_fixture.hpp"
#include "activities/dungeon.hpp"
#include "core/inventory.hpp"
#include "world/player_damage.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {
namespace {

using engine::Cell;

using CombatDungeonTest = test::ActivityWorldTest;

TEST_F(CombatDungeonTest, DeathOnADungeonFloorRespawnsAtTheMapsStartOutside) {
    World* w = enter({"S....", "....."}, "Penyelam");
    ASSERT_TRUE(w && w->built());
    Dungeon& d = *ActivitySet::of(*w)->dungeon;
    ASSERT_TRUE(d.valid);
    d.enter_silent(0);
    const Cell inside = d.floors[0].spawn_cell;
    w->movement().place(inside);
    w->remember_pos();
    // These two checks make sure there is dungeon state to clear, so the expectations after the
    // respawn cannot pass on a state that was never set.
    ASSERT_TRUE(d.active);
    ASSERT_TRUE(Inventory::instance().last_dg);

    Inventory::instance().hp = 1;
    w->damage().damage_player(1000, nullptr);
    ASSERT_TRUE(w->player_dead);
    for (int i = 0; i < 31; ++i) frame(0.1);
    EXPECT_FALSE(w->player_dead);
    EXPECT_FALSE(d.active);
    // The S of the map stands in the first column of the first row, hence 0,0.
    EXPECT_EQ(w->movement().tile_pos, (Cell{0, 0}));
    EXPECT_FALSE(Inventory::instance().last_dg);
}

}  // namespace
}  // namespace tavri
