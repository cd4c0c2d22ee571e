/*
 * Walks a player onto shop and workshop cells and compares which door the world announces. The
 * fixture stores each door_opened signal in a list, so a test can tell one opening from none or
 * several. Stepping out again is covered as well.
 */
#include <gtest/gtest.h>

#include "support/held_input.hpp"
#include "world/map_view.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class DoorsTest : public test::WorldSceneTest {
protected:
    // Holds copies of the signal's arguments, so the record can still be read after the signal has
    // returned.
    struct Opened {
        World::Door door;
        Cell cell;
        Json record;
    };
    std::vector<Opened> opened;

    World* start(const std::vector<std::string>& rows) {
        World* w = enter(rows, "Penjelajah");
        // Entering a world does not clear the list; a test that starts several worlds does so
        // itself.
        if (w) w->door_opened.connect(*w, [this](World::Door d, Cell c, const Json& v) { opened.push_back({d, c, v}); });
        return w;
    }
    void walk_to(World& w, Cell c) {
        // Tiles are 64 wide, and the 10 keeps the tap inside the cell: (4, 1) becomes (266, 74).
        w.tap({c.x * 64.f + 10, c.y * 64.f + 10});
        for (int i = 0; i < 60; ++i) frame(0.1);
    }
};

TEST_F(DoorsTest, AWidenedDoorOpensFromItsThreeCellsWithOneSignOverTheMiddle) {
    for (int x : {4, 5, 6}) {
        opened.clear();
        World* w = start({"..........", ".....h....", "S........."});
        ASSERT_TRUE(w);
        walk_to(*w, {x, 1});
        ASSERT_EQ(opened.size(), 1u) << x;
        EXPECT_EQ(opened[0].door, World::Door::shop);
        EXPECT_EQ(opened[0].cell, (Cell{x, 1}));
        EXPECT_EQ(engine::json_str(opened[0].record, "name", ""), "Toko Item");

        std::vector<Cell> signs;
        for (const auto& s : w->view()->signs())
            if (s.cell.y == 1 && s.cell.x >= 3 && s.cell.x <= 7) {
                signs.push_back(s.cell);
                EXPECT_EQ(s.text, "Toko Item");
            }
        EXPECT_EQ(signs, (std::vector<Cell>{{5, 1}})) << x;
    }
}

TEST_F(DoorsTest, ReadiesThePlayerAndSteppingOutPutsItBelowFacingDown) {
    World* w = start({"S.....", "..h...", "......"});
    ASSERT_TRUE(w);
    walk_to(*w, {3, 1});  // the widened right cell
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(w->movement().path.empty());
    EXPECT_FALSE(w->movement().marker_visible);
    EXPECT_EQ(w->combat().target(), nullptr);
    w->movement().path.push_back({4, 1});  // a walk left over must not go on
    w->step_out();
    // One cell below the door cell that was entered, not below the middle of the door.
    EXPECT_EQ(w->movement().tile_pos, (Cell{3, 2}));
    EXPECT_EQ(w->movement().foot_position(), WorldGeometry::foot({3, 2}));
    EXPECT_FALSE(w->movement().moving);
    EXPECT_TRUE(w->movement().path.empty());
    EXPECT_EQ(w->movement().facing, "down");
}

TEST_F(DoorsTest, NoDoorOpensUnderAWindowOrForAWorkshopWithoutItsStation) {
    World* w = start({"S....h"});
    ASSERT_TRUE(w);
    // The walk is ordered before the input is held, so the player is already on the way to the
    // door.
    w->tap({5 * 64 + 10, 10});
    frame(0.1);
    {
        test::HeldInput held(*w);
        for (int i = 0; i < 60; ++i) frame(0.1);
    }
    EXPECT_TRUE(opened.empty());

    World* v = start({"S..."});
    ASSERT_TRUE(v);
    v->grid().shop_cells.add({3, 0}, Json{{"name", "Bengkel"}, {"station", "no_such_station"}});
    v->grid().shop_cells.add({2, 0}, Json{{"name", "Bengkel"}, {"station", "smith"}});
    walk_to(*v, {3, 0});
    EXPECT_TRUE(opened.empty());
    // Back to the start, so that the second walk has to arrive anew.
    v->movement().place({0, 0});
    walk_to(*v, {2, 0});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].door, World::Door::workshop);
    EXPECT_EQ(engine::json_str(opened[0].record, "station", ""), "smith");
    // The cell's record had no id; the signal carries one equal to the station.
    EXPECT_EQ(engine::json_str(opened[0].record, "id", ""), "smith");
}

}  // namespace
}  // namespace tavri
