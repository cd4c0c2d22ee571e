// The activities' cells of a walk grid built without a world: what the tables give at
// first, then the server's nodes replacing the listed ones.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "activities/activity_walk_cells.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/town_layout.hpp"
#include "world/walk_grid.hpp"
#include "world/walk_grid_builder.hpp"
#include "world/world_fixture.hpp"
#include "world/world_map.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

Json node(int x, int y, const char* kind) { return Json{{"x", x}, {"y", y}, {"kind", kind}, {"tier", 1}}; }
Json state(int x, int y, const char* kind) { return Json{{"c", {x, y}}, {"kind", kind}, {"tier", 1}, {"n", 2}, {"max", 3}}; }

class ActivityWalkCellsTest : public ::testing::Test {
protected:
    std::optional<WorldMap> map;
    std::optional<ActivityWalkCells> cells;
    WalkGrid grid;

    // 'w' is water; land 1 is (4, 2) with its door on (3, 2).
    void build(Json nodes) {
        const std::vector<std::string> rows = {"S....", "#ww..", "....."};
        Json m = test::picture_map(rows);
        for (Json& r : m["ground"])
            if (rows[size_t(r[1].get<int>())][size_t(r[0].get<int>())] == 'w') r[2] = 26, r[3] = 1;
        m["game_nodes"] = std::move(nodes);
        m["rent_lands"] = Json::array({Json{{"id", 1}, {"cells", {{4, 2}}}, {"triggers", {{3, 2}}}}});
        map = WorldMap::parse(m);
        ASSERT_TRUE(map);
        cells.emplace(*map);
        WalkGridBuilder::build(grid, *map, ShopStock{}, SkinStock{}, TownLayout{}, &*cells);
    }
    // Walkable by the rules and open on the path grid alike.
    void expect_open(Cell c, bool open) {
        EXPECT_EQ(grid.is_walkable(c), open) << c.x << "," << c.y;
        EXPECT_EQ(!grid.astar.is_solid(c), open) << c.x << "," << c.y;
    }
};

TEST_F(ActivityWalkCellsTest, TheTablesTakeWaterListedNodesAndRentedLandButAHideIsSteppedOver) {
    // The first entry on a cell is its node: the hide listed after the tree changes nothing.
    build(Json::array({node(3, 0, "wood"), node(3, 0, "hide"), node(4, 0, "hide"), node(1, 1, "fish"),
                       node(2, 2, "ore")}));
    for (const auto& [c, open] : std::vector<std::pair<Cell, bool>>{{{0, 0}, true},
                                                                   {{3, 0}, false},
                                                                   {{4, 0}, true},
                                                                   {{1, 1}, false},
                                                                   {{2, 1}, false},
                                                                   {{2, 2}, false},
                                                                   {{4, 2}, false},
                                                                   {{3, 2}, false},
                                                                   {{4, 1}, true}})
        expect_open(c, open);
    EXPECT_EQ(cells->lands().land_at({3, 2}), 1);
}

TEST_F(ActivityWalkCellsTest, TheServersNodesReplaceTheListedOnesAndItsEventsFollow) {
    build(Json::array({node(3, 0, "wood"), node(1, 1, "fish"), node(2, 2, "ore")}));
    // The server left the tree out (a zone rule) and grew one elsewhere.
    cells->apply_nodes(grid, Json::array({state(2, 2, "ore"), state(0, 2, "wood"), state(1, 1, "fish")}));
    expect_open({3, 0}, true);
    expect_open({0, 2}, false);
    expect_open({2, 2}, false);

    // Harvested away: the ore's cell opens, the fishing spot's water does not.
    cells->node_event(grid, "remove", Json{{"c", {2, 2}}});
    cells->node_event(grid, "remove", Json{{"c", {1, 1}}});
    expect_open({2, 2}, true);
    expect_open({1, 1}, false);
    // A map-blocked cell stays blocked when a node that stood on it goes.
    cells->node_event(grid, "spawn", state(0, 1, "ore"));
    expect_open({0, 1}, false);
    cells->node_event(grid, "spawn", state(4, 1, "hide"));
    expect_open({4, 1}, true);
    // A spawn of no known kind, a malformed cell and a charge count change no cell.
    cells->node_event(grid, "spawn", state(1, 0, "gold"));
    cells->node_event(grid, "spawn", Json{{"c", "1,2"}, {"kind", "wood"}});
    cells->node_event(grid, "set", Json{{"c", {0, 2}}, {"n", 1}});
    expect_open({1, 0}, true);
    expect_open({1, 2}, true);
    expect_open({0, 2}, false);
    // A later snapshot drops what the earlier one placed, and the map's own block stays.
    cells->apply_nodes(grid, Json::array());
    expect_open({0, 2}, true);
    expect_open({0, 1}, false);
}

}  // namespace
}  // namespace tavri
