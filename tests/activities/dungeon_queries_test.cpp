/*
 * Checks the dungeon's lookups on one table that holds two caves: cell to floor, floor to gate,
 * numbering, zones and rectangles. A floor with a valid gate starts a new cave and the floors
 * after it belong to that cave, which is what the gate and numbering queries rest on. A lazy floor
 * is known by its rectangle from the start but by its cells only after ensure().
 */
#include <gtest/gtest.h>

#include "activities/dungeon.hpp"
#include "dungeon_fixture.hpp"
#include "world/world.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

class DungeonQueriesTest : public test::DungeonTest {};

// Two caves: floors 0..2 behind the entrance, floors 3..4 behind the gate on 4,4; floor 2
// waits for its first need.
const char* const CAVES = R"([
    {"origin": [40, 0], "size": [48, 34], "seed": 1, "down": true},
    {"origin": [40, 40], "size": [48, 34], "seed": 2, "down": true, "pvp_zone": 1},
    {"origin": [40, 80], "size": [48, 34], "seed": 3, "lazy": true},
    {"origin": [100, 0], "size": [48, 34], "seed": 4, "gate": [4, 4], "gate_name": "Rawa", "down": true},
    {"origin": [100, 40], "size": [50, 36], "seed": 5, "gate": [9]}])";

TEST_F(DungeonQueriesTest, FloorsAnswerForTheirCellsAndRectangles) {
    Dungeon& d = make(table(CAVES));
    ASSERT_TRUE(d.valid);
    const DungeonFloor& f0 = d.floors[0];
    Cell wall{f0.origin.x, f0.origin.y};  // the margin never holds floor
    EXPECT_EQ(d.floor_at(f0.exit_cell), 0);
    EXPECT_EQ(d.floor_at(wall), -1);
    // The same wall cell belongs to the floor's rectangle, so the two lookups differ on anything
    // that is not open floor.
    EXPECT_EQ(d.floor_by_rect(wall), 0);
    EXPECT_EQ(d.floor_at({1, 1}), -1);
    EXPECT_EQ(d.floor_by_rect({1, 1}), -1);
    EXPECT_FALSE(w->grid().ground_tiles.count(wall));

    // The lazy floor answers by rectangle only until it is built.
    const Cell mid{40 + 24, 80 + 17};
    // The centre of the waiting floor, 64,97, is found from the table's origin and size alone.
    EXPECT_EQ(d.floor_by_rect(mid), 2);
    EXPECT_TRUE(d.floors[2].lazy);
    EXPECT_TRUE(d.floors[2].cells.empty());
    d.ensure(2);
    EXPECT_FALSE(d.floors[2].lazy);
    EXPECT_EQ(d.floor_at(d.floors[2].exit_cell), 2);
    const size_t cells = d.floors[2].cells.size();
    d.ensure(2);  // not waiting any more: nothing
    // Indexes past either end of the list are ignored.
    d.ensure(9);
    d.ensure(-1);
    EXPECT_EQ(d.floors[2].cells.size(), cells);

    // Both rectangles add a margin of three cells on each side. The floors together span x 40..150
    // and y 0..114, so the result starts at 37,-3 and measures 110 + 6 by 114 + 6. The first floor
    // alone gives 48 + 6 by 34 + 6.
    EXPECT_EQ(d.all_rect(), (engine::CellRect{37, -3, 116, 120}));
    EXPECT_EQ(d.rect(), (engine::CellRect{37, -3, 54, 40}));
}

TEST_F(DungeonQueriesTest, GatesCavesAndFloorNumbers) {
    Dungeon& d = make(table(CAVES));
    ASSERT_EQ(d.gates.size(), 2u);  // the gate [9] is no cell
    EXPECT_EQ(d.gates[0], (std::pair<Cell, int>{{2, 2}, 0}));
    EXPECT_EQ(d.gates[1], (std::pair<Cell, int>{{4, 4}, 3}));
    EXPECT_EQ(d.gate_floor({4, 4}), 3);
    EXPECT_EQ(d.gate_floor({4, 5}), -1);
    EXPECT_EQ(d.gate_of(0), (Cell{2, 2}));
    EXPECT_EQ(d.gate_of(3), (Cell{4, 4}));
    EXPECT_TRUE(G::is_none(d.gate_of(1)));
    // Floor 4 has an unusable gate, so it gets none and stays the second floor of the cave that
    // floor 3 opens.
    EXPECT_TRUE(G::is_none(d.gate_of(4)));
    // Numbers start again at 1 with each gate: floors 0..2 form the first cave, 3 and 4 the
    // second.
    const int expected[] = {1, 2, 3, 1, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.local_no(i), expected[i]) << i;
    EXPECT_EQ(d.floor_zone(1), 1);
    // A floor without a pvp_zone and an index outside the list both answer -1.
    EXPECT_EQ(d.floor_zone(0), -1);
    EXPECT_EQ(d.floor_zone(7), -1);
    // The default reach is one cell, diagonals included. 0,0 is two cells from the gate on 2,2, so
    // it counts only with a reach of 2.
    EXPECT_TRUE(d.is_gate_near({3, 3}));
    EXPECT_FALSE(d.is_gate_near({0, 0}));
    EXPECT_TRUE(d.is_gate_near({0, 0}, 2));
}

TEST_F(DungeonQueriesTest, NoTableOrNoFloorsMeansNoDungeon) {
    // An empty list, a missing list and two values that are not objects must all end in the same
    // harmless empty state.
    for (const char* text : {R"({"floors": []})", R"({"entrance": [1, 1]})", R"([1, 2])", R"("x")"}) {
        w = nullptr;
        Dungeon& d = make(Json::parse(text));
        EXPECT_FALSE(d.valid) << text;
        EXPECT_TRUE(d.gates.empty()) << text;
        EXPECT_EQ(d.floor_at({2, 2}), -1);
        EXPECT_EQ(d.floor_by_rect({100, 10}), -1);
        EXPECT_EQ(d.all_rect(), (engine::CellRect{0, 0, 0, 0}));
        EXPECT_TRUE(d.spawn_list().empty());
        d.on_step({2, 2});
        EXPECT_FALSE(d.active);
    }
}

TEST_F(DungeonQueriesTest, AWorldPortalIsPortalZeroAndLandsBelowItsCell) {
    Dungeon& d = make(table(R"([{"origin": [40, 0], "size": [100, 60], "seed": 7, "portals": [{"room": 1.0}]}])",
                            R"("world_portal": {"cell": [4, 1], "name": "Gerbang"}, )"));
    ASSERT_GE(d.all_portals.size(), 2u);
    // The world's portal belongs to no floor, marked by -1, and takes index 0, so the portals of
    // the floors start at 1.
    EXPECT_EQ(d.all_portals[0].floor, -1);
    EXPECT_EQ(d.all_portals[0].landing, (Cell{4, 2}));
    EXPECT_EQ(d.all_portals[0].name, "Gerbang");
    EXPECT_EQ(d.portal_at.at({4, 1}), 0);
    EXPECT_EQ(d.all_portals[1].floor, 0);
    EXPECT_EQ(d.all_portals[1].name, "Portal");
}

}  // namespace
}  // namespace tavri
