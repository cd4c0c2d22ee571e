/*
 * Checks on which cell the player stands after a shop or guild screen has closed. The tests put
 * the player on a door or leave it where it starts, open a screen, let frames run, close it and
 * compare the tile position. The frames after closing matter, because the cell is read only once
 * they have run.
 */
#include <gtest/gtest.h>

#include "screens/hud/hud_screens.hpp"
#include "screens/hud_fixture.hpp"
#include "screens/overlay/inventory_ui.hpp"

namespace tavri {
namespace {

using engine::Cell;

class DoorScreensTest : public test::HudTest {
protected:
    void frames(double seconds) {
        // At 1/60 s a step, 0.4 s is about 24 frames.
        for (double t = 0; t < seconds; t += 1.0 / 60) frame();
    }
};

TEST_F(DoorScreensTest, ClosingAShopPutsThePlayerOnTheCellBelowAndHidesTheBagOnOpening) {
    const auto& [door, record] = world->grid().shop_cells.doors().front();
    world->movement().place(door);
    hud->toggle_inventory();
    ASSERT_TRUE(hud->bag_window()->is_open());
    world->door_opened.emit(World::Door::shop, door, record);
    EXPECT_FALSE(hud->bag_window()->is_open());
    frames(0.4);
    hud->screens().shop().close();
    frames(0.4);
    EXPECT_EQ(world->movement().tile_pos, (Cell{door.x, door.y + 1}));
    EXPECT_EQ(world->movement().facing, "down");
    EXPECT_FALSE(world->movement().moving);
}

TEST_F(DoorScreensTest, AGuildScreenOpenedAwayFromTheHallLeavesThePlayerWhereItIs) {
    const Cell here = world->movement().tile_pos;
    // The test means something only if the start cell is outside the hall, so that is checked
    // first.
    ASSERT_FALSE(world->grid().guild_cells.contains(here));
    hud->screens().guild().open(engine::Json::object());
    frames(0.2);
    hud->screens().guild().close();
    frames(0.4);
    EXPECT_EQ(world->movement().tile_pos, here);

    const Cell hall = world->grid().guild_cells.doors().front().first;
    world->movement().place(hall);
    hud->screens().guild().open(engine::Json::object());
    frames(0.2);
    hud->screens().guild().close();
    frames(0.4);
    EXPECT_EQ(world->movement().tile_pos, (Cell{hall.x, hall.y + 1}));
}

}  // namespace
}  // namespace tavri
