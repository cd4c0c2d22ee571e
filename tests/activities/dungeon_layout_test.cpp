/*
 * Writes layout files into a test directory, builds floors from them and checks cells, markers,
 * portals, nodes and spawns, the fallback to the seed, and the round trip through export_layout.
 * Coordinates in a layout are relative to the origin given in the floor's table, so most expected
 * cells are the layout's numbers plus 40 in x. layout_dir has to be set before make(), which hands
 * it to the dungeon ahead of the build.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "activities/dungeon.hpp"
#include "dungeon_fixture.hpp"
#include "engine/core/files.hpp"
#include "world/town_figures.hpp"
#include "world/world.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

class DungeonLayoutTest : public test::DungeonTest {
protected:
    void SetUp() override {
        test::DungeonTest::SetUp();
        // TAVRI_USER_DIR must be set in the environment, since a std::string cannot be made from a
        // null pointer.
        layout_dir = std::string(std::getenv("TAVRI_USER_DIR")) + "/layouts";
        engine::make_dirs(layout_dir);
    }
    void write(const std::string& name, const Json& j) { engine::write_text(layout_dir + "/" + name, j.dump()); }

    // A room x -2..9, y 0..14 with one blocked cell, and a pocket 12..15 x 2..5 that the
    // exit cannot reach.
    static Json pocket_layout() {
        // A ground row starts with the x and y of its cell.
        Json ground = Json::array();
        for (int x = -2; x <= 9; ++x)
            for (int y = 0; y <= 14; ++y) ground.push_back({x, y, 10, 45});
        for (int x = 12; x <= 15; ++x)
            for (int y = 2; y <= 5; ++y) ground.push_back({x, y, 10, 45});
        Json lay = {{"ground", ground}, {"blocked", Json::array({{3, 3}})}, {"border", Json::array()}};
        // There are two exits, to show which one wins, and two portals where the floor's table
        // defines only one.
        lay["markers"] = Json::parse(R"([{"type": "exit", "x": 0, "y": 7}, {"type": "exit", "x": 1, "y": 7},
            {"type": "down", "x": 8, "y": 12}, {"type": "portal", "x": 5, "y": 2},
            {"type": "chest", "x": 4, "y": 4}, {"type": "portal", "x": 7, "y": 2}])");
        lay["game_nodes"] = Json::parse(R"([{"x": 6, "y": 10, "tier": 2}])");
        lay["objects"] = Json::parse(R"([[2, 2, 24, 167, 1], [3, 2, 24, 168]])");
        return lay;
    }
};

// The size of 20 by 10 is too small for the layout, which starts at x -2 and runs down to y 14, so
// the floor's rectangle has to grow.
const char* const LAYOUT_FLOOR = R"([{"origin": [40, 0], "size": [20, 10], "map": "saku.json", "name": "Lantai L",
    "portals": [{"name": "P1", "min_level": 3}],
    "nodes": [{"tier": 1, "count": 5}], "monsters": [{"monster": "dg_tikus_got", "count": 2}]}])";

TEST_F(DungeonLayoutTest, ALayoutGivesTheCellsMarkersAndGrowsTheRectangle) {
    write("saku.json", pocket_layout());
    Dungeon& d = make(table(LAYOUT_FLOOR));
    ASSERT_TRUE(d.valid);
    const DungeonFloor& f = d.floors[0];
    ASSERT_TRUE(f.layout.has_value());
    EXPECT_TRUE(f.rooms.empty());
    EXPECT_EQ(f.exit_cell, (Cell{41, 7}));  // the last exit marker
    EXPECT_EQ(f.down_cell, (Cell{48, 12}));
    // Columns -2..9 are 12 and rows 0..14 are 15, so 180 cells less the blocked one leave 179. The
    // pocket does not count.
    EXPECT_EQ(f.cells.size(), 12u * 15u - 1u);
    EXPECT_FALSE(f.holds({43, 3}));
    // Two opposite corners of the pocket, 12,2 and 15,5, moved by the origin. Ground that the exit
    // cannot reach is dropped from the floor and from the world's grid alike.
    for (Cell pocket : {Cell{52, 2}, Cell{55, 5}}) {
        EXPECT_FALSE(f.holds(pocket));
        EXPECT_FALSE(w->grid().ground_tiles.count(pocket));
    }
    EXPECT_TRUE(w->grid().ground_tiles.count({38, 0}));

    ASSERT_EQ(d.all_portals.size(), 2u);
    EXPECT_EQ(d.all_portals[0].name, "P1");
    EXPECT_EQ(d.all_portals[0].min_level, 3);
    // The second marker has no definition in the table, so its name is made from the floor's name
    // and its number, and its minimum level is 1.
    EXPECT_EQ(d.all_portals[1].name, "Portal Lantai L 2");
    EXPECT_EQ(d.all_portals[1].min_level, 1);
    EXPECT_EQ(d.all_portals[1].landing, (Cell{47, 3}));
    EXPECT_EQ(d.portal_at.at({45, 2}), 0);
    EXPECT_FALSE(w->grid().blocked.count({44, 2}));  // a layout's own rows decide

    // The given node is made where the layout says; the node group is not scattered,
    // the monsters are.
    EXPECT_EQ(made_nodes, (std::vector<Cell>{Cell{46, 10}}));
    EXPECT_EQ(f.spawns.size(), 2u);

    // lorigin stays at the table's origin, from which layout coordinates are counted, while origin
    // moves out to the leftmost cell, 40 - 2 = 38. The right edge stays at 40 + 20 = 60, so the
    // width becomes 60 - 38 = 22, and rows 0..14 give the height of 15.
    EXPECT_EQ(f.lorigin, (Cell{40, 0}));
    EXPECT_EQ(f.origin, (Cell{38, 0}));
    EXPECT_EQ(f.size, (Cell{22, 15}));
    EXPECT_EQ(d.floor_by_rect({38, 14}), 0);
    EXPECT_EQ(d.floor_by_rect({37, 0}), -1);
}

TEST_F(DungeonLayoutTest, AMissingLayoutOrOneWithoutAnExitFallsBackToTheSeed) {
    Json no_exit = pocket_layout();
    // The replaced markers leave stairs but no exit, and without an exit there is no cell to
    // measure the floor from.
    no_exit["markers"] = Json::parse(R"([{"type": "down", "x": 8, "y": 12}])");
    write("tanpa_exit.json", no_exit);
    // The array is never closed, so the file exists but does not parse.
    engine::write_text(layout_dir + "/rusak.json", "[1, 2");
    for (const char* name : {"tidak_ada.json", "tanpa_exit.json", "rusak.json"}) {
        w = nullptr;
        Json t = table(R"([{"origin": [40, 0], "seed": 5}])");
        t["floors"][0]["map"] = name;
        Dungeon& d = make(t);
        EXPECT_FALSE(d.floors[0].layout.has_value()) << name;
        EXPECT_EQ(d.floors[0].rooms.size(), 2u) << name;
        EXPECT_EQ(d.floors[0].origin, (Cell{40, 0}));
    }
}

TEST_F(DungeonLayoutTest, AnExportedFloorLoadsBackAsTheSameFloor) {
    const char* generated = R"([{"origin": [40, 0], "size": [100, 60], "seed": 7, "down": true, "id": "uji",
        "portals": [{"room": 0.5, "name": "A"}], "monsters": [{"monster": "dg_tikus_got", "count": 4}]}])";
    Dungeon& d = make(table(generated));
    // Copied, because the second make() below destroys the dungeon d refers to.
    const DungeonFloor a = d.floors[0];
    // The portal arches are floor the world blocks: the layout lists them as blocked. The
    // town's figures stand on some of these cells as well.
    std::vector<Cell> open;
    size_t held_by_figures = 0;
    for (Cell c : sorted(a)) {
        if (!w->grid().blocked.count(c)) open.push_back(c);
        held_by_figures += w->figures().blocks(c);
    }
    // Accounts for each carved cell: it is open, one of the five blocked cells of an arch, or
    // under a figure. A figure on an arch cell would be counted twice and break the sum.
    ASSERT_EQ(open.size() + 5 * a.portal_cells.size() + held_by_figures, a.cells.size());
    Json out = d.export_layout(0);
    EXPECT_EQ(out["name"], "uji");
    // The exported width takes in a margin of three cells on both sides, 100 + 6.
    EXPECT_EQ(out["width"], 106);
    EXPECT_EQ(out["markers"][0]["type"], "exit");
    // The export subtracts the origin again, so that a load with the same origin restores the
    // world cell.
    EXPECT_EQ(out["markers"][0]["x"], a.exit_cell.x - 40);
    EXPECT_EQ(out["game_spawns"].size(), 4u);
    EXPECT_EQ(out["objects"].size(), 3u);
    write("ekspor.json", out);

    w = nullptr;
    // The make_node hook appends to this list and node_at reads it, so nodes of the first build
    // would otherwise look taken in the second.
    made_nodes.clear();
    Json t = table(generated);
    t["floors"][0]["map"] = "ekspor.json";
    Dungeon& back = make(t);
    const DungeonFloor& b = back.floors[0];
    ASSERT_TRUE(b.layout.has_value());
    // Compared with the open cells, not with all of a: the blocked ones were exported as blocked
    // and do not come back as floor.
    EXPECT_EQ(sorted(b), open);
    EXPECT_EQ(b.exit_cell, a.exit_cell);
    EXPECT_EQ(b.spawn_cell, a.spawn_cell);
    EXPECT_EQ(b.down_cell, a.down_cell);
    EXPECT_EQ(b.portal_cells, a.portal_cells);
    // The distances must agree although the blocked cells are gone, so losing them may not
    // lengthen any way from the exit.
    for (Cell c : open) EXPECT_EQ(b.dist.at(c), a.dist.at(c));
    ASSERT_EQ(b.spawns.size(), a.spawns.size());
    for (size_t k = 0; k < a.spawns.size(); ++k) {
        EXPECT_EQ(b.spawns[k]["x"], a.spawns[k]["x"]);
        EXPECT_EQ(b.spawns[k]["monster"], a.spawns[k]["monster"]);
    }
    EXPECT_EQ(b.lorigin, (Cell{40, 0}));
    // The walls reach two cells beyond the floor, which keeps two cells off the edge.
    EXPECT_EQ(b.origin, (Cell{40, 0}));
    EXPECT_EQ(b.size, (Cell{100, 60}));
}

}  // namespace
}  // namespace tavri
