/*
 * Checks how resource nodes are placed, block the walk grid, get removed, expire and come back.
 * All but the last test open a small world drawn as rows of characters with a list of nodes,
 * change nodes or hooks directly, then read back the nodes, the respawn queue and the world's
 * walkability. Time passes only through run(), so a wait is tested just short of its limit and
 * again just past it. The last test takes the map from the assets instead and builds the nodes
 * itself.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/assets.hpp"
#include "engine/core/log.hpp"
#include "gathering_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class ResourceNodeTest : public test::GatheringWorldTest {};

TEST_F(ResourceNodeTest, BuildPlacesTheMapNodesBlocksThemAndTurnsWaterSolid) {
    // Row 2 has water in columns 2 and 3: {2, 2} is a fishing spot on water and {3, 2} is bare
    // water. Where node() gets a fifth argument it is the variant, as the label "T2.2" of the
    // first entry shows.
    Gathering& gt = open({"S.....", "......", "..ww..", "......"},
                         Json::array({node(1, 1, "wood", 2, 2), node(1, 1, "ore", 3), node(2, 2, "fish", 1),
                                      node(4, 1, "hide", 1), node(5, 0, "wood", 2, 4), node(5, 3, "fish", 2, 4)}));
    ASSERT_TRUE(gt.has_node_at({1, 1}));
    const ResourceNode& first = gt.nodes.at({1, 1});
    EXPECT_EQ(first.kind, "wood");  // the first entry on a tile wins
    EXPECT_EQ(first.tier, 2);
    // The maximum is pinned only to the range 3 to 5, so the expected label is built from the
    // node's own counts.
    EXPECT_EQ(first.label, "T2.2  " + std::to_string(first.charges) + "/" + std::to_string(first.max));
    EXPECT_GE(first.max, 3);
    EXPECT_LE(first.max, 5);
    EXPECT_EQ(first.label_color, Gathering::variant_color(2));

    // Nodes and water are blocked; a hide node is not.
    EXPECT_FALSE(w->is_walkable({1, 1}));
    EXPECT_FALSE(w->is_walkable({3, 2}));
    // Walkability and the path grid are asked separately; a node has to block both, or paths would
    // lead through it.
    EXPECT_TRUE(w->grid().astar.is_solid({1, 1}));
    EXPECT_TRUE(w->is_walkable({4, 1}));
    // Event variants of wood are left out while the event is off; a fishing spot stays.
    EXPECT_FALSE(gt.has_node_at({5, 0}));
    EXPECT_TRUE(gt.has_node_at({5, 3}));
    EXPECT_TRUE(gt.water.count({2, 2}));
    EXPECT_TRUE(gt.grass.count({0, 0}));
}

TEST_F(ResourceNodeTest, WithoutMapNodesTheTableNodesArePlacedAndAnEmptyMapListPlacesNone) {
    // Null and empty lists differ: null falls back to this table and gives the ore at {2, 0},
    // while an empty array is an answer in itself and places nothing.
    Gathering::set_cfg(Json{{"nodes", Json::array({node(2, 0, "ore", 1)})}});
    Gathering& a = open({"S...."}, Json());
    EXPECT_TRUE(a.has_node_at({2, 0}));
    Gathering& b = open({"S...."}, Json::array());
    EXPECT_TRUE(b.nodes.empty());
}

TEST_F(ResourceNodeTest, RemovingANodeOpensItsCellButKeepsWaterAndTheMapsOwnBlocks) {
    // Three cells with three reasons to be blocked: {1, 0} only by its node, {2, 0} also by the
    // map's '#', {2, 1} also by water.
    Gathering& gt = open({"S.#..", "..w.."}, Json::array({node(1, 0), node(2, 0), node(2, 1, "fish")}));
    ASSERT_EQ(gt.nodes.size(), 3u);
    // Runs over fixed cells and not over gt.nodes, which shrinks with each removal.
    for (Cell c : {Cell{1, 0}, Cell{2, 0}, Cell{2, 1}}) gt.remove_node(c);
    EXPECT_TRUE(w->is_walkable({1, 0}));
    EXPECT_FALSE(w->grid().astar.is_solid({1, 0}));
    EXPECT_FALSE(w->is_walkable({2, 0}));  // the map blocks it
    EXPECT_FALSE(w->is_walkable({2, 1}));  // water
    EXPECT_TRUE(gt.nodes.empty());
}

TEST_F(ResourceNodeTest, ZoneRulesPruneForbiddenTiersOnceAndRefuseThemLater) {
    // Tier 3 may stand only in zone 2. With the hook below, columns from 3 on are zone 2 and the
    // rest zone 0, so the wood at x = 4 stays and the wood at x = 1 goes.
    Gathering::set_cfg(Json{{"tier_zones", {{"3", Json::array({2})}}}});
    Gathering& gt = open({"S.....", "......"}, Json::array({node(1, 0, "wood", 3), node(4, 0, "wood", 3), node(2, 1, "ore", 1)}));
    gt.hooks.zone_of = [](Cell c) { return c.x >= 3 ? 2 : 0; };
    // Placed as tier 1 and changed by hand, so that one pruned node is a dungeon node and gets a
    // key of its own in the log line.
    gt.nodes.at({2, 1}).dungeon = true;
    gt.nodes.at({2, 1}).tier = 3;
    std::vector<std::string> lines;
    {
        engine::LogCapture cap;
        gt.apply_zone_rules();
        for (const auto& l : cap.lines()) lines.push_back(l.text);
    }
    EXPECT_FALSE(gt.has_node_at({1, 0}));
    EXPECT_FALSE(gt.has_node_at({2, 1}));  // dungeon nodes too
    EXPECT_TRUE(gt.has_node_at({4, 0}));
    EXPECT_TRUE(w->is_walkable({1, 0}));
    // One summary line covers both removed nodes, with a count for each tier and zone.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[gathering] 2 node tidak dimunculkan"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"T3 di zona 0\": 1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"T3 di zona 0 (dungeon)\": 1"), std::string::npos) << lines[0];

    // The same rule at creation: {0, 1} lies in zone 0 and is refused, {5, 1} in zone 2 is taken.
    EXPECT_FALSE(gt.make_node({0, 1}, "wood", 3, false));
    EXPECT_TRUE(gt.make_node({5, 1}, "wood", 3, false));
    // A carcass is not subject to the zone rule.
    gt.spawn_carcass({1, 1}, Json{{"tier", 3}, {"hide", 492}});
    EXPECT_TRUE(gt.has_node_at({1, 1}));
}

TEST_F(ResourceNodeTest, CarcassesAreSkinnableForNinetySecondsAndNeverLandOnANode) {
    Gathering& gt = open({"S....."}, Json::array({node(3, 0, "ore", 1)}));
    // The ore already holds this cell, so the carcass is dropped and the ore stays as it was.
    gt.spawn_carcass({3, 0}, Json{{"tier", 2}, {"hide", 491}});
    EXPECT_EQ(gt.nodes.at({3, 0}).kind, "ore");
    gt.spawn_carcass({1, 0}, Json{{"tier", 2}, {"hide", 491}, {"tint", Json::array({0.5, 0.6, 0.7})}});
    ASSERT_TRUE(gt.has_node_at({1, 0}));
    const ResourceNode& c = gt.nodes.at({1, 0});
    EXPECT_TRUE(c.carcass);
    EXPECT_EQ(c.kind, "hide");
    EXPECT_EQ(c.item, 491);
    EXPECT_EQ(c.charges, 1);
    EXPECT_EQ(c.label, "T2  x1");
    EXPECT_EQ(c.tint, (Rgb{0.5, 0.6, 0.7}));
    EXPECT_TRUE(w->is_walkable({1, 0}));
    // 89.5 s and one more second make 90.5, which brackets the 90 s limit.
    run(89.5);
    EXPECT_TRUE(gt.has_node_at({1, 0}));
    run(1);
    EXPECT_FALSE(gt.has_node_at({1, 0}));
    EXPECT_TRUE(gt.respawns.empty());  // a carcass never comes back
}

TEST_F(ResourceNodeTest, APointFindsTheNodeOnItsCellElseTheFrontmostPictureOverIt) {
    Gathering& gt = open({"S....", ".....", "....."}, Json::array({node(1, 1), node(1, 2), node(3, 2)}));
    // Tall pictures reaching a cell above their own.
    gt.nodes.at({1, 1}).rect = {64, 0, 64, 128};
    // Cells are 64 pixels wide, so this picture covers column 1 from row 0 to row 2.
    gt.nodes.at({1, 2}).rect = {64, 0, 64, 192};
    gt.nodes.at({3, 2}).rect = {192, 128, 64, 64};
    // The point is in cell {1, 0}, which has no node. Both tall pictures cover it, and the node in
    // row 2 wins over the one in row 1.
    EXPECT_EQ(gt.node_at_point({100, 30}), (Cell{1, 2}));   // the lower one is in front
    EXPECT_EQ(gt.node_at_point({100, 100}), (Cell{1, 1}));  // its own cell first
    EXPECT_EQ(gt.node_at_point({220, 150}), (Cell{3, 2}));
    EXPECT_TRUE(WorldGeometry::is_none(gt.node_at_point({10, 10})));
}

TEST_F(ResourceNodeTest, AnExhaustedNodeComesBackNearItsHomeWithOneChargeAndRegrowsInTenMinutes) {
    Gathering& gt = open({"...........", "...........", "...........", ".....S.....", "...........",
                          "...........", "..........."},
                         Json::array({node(5, 2, "wood", 2)}));
    ResourceNode& n = gt.nodes.at({5, 2});
    // One charge left, so a single hit exhausts the node. The hit erases it from the map, and n
    // must not be read after that.
    n.charges = 1;
    gt.net_server_hit({5, 2});
    EXPECT_FALSE(gt.has_node_at({5, 2}));
    EXPECT_TRUE(w->is_walkable({5, 2}));
    ASSERT_EQ(gt.respawns.size(), 1u);
    gt.hooks.is_farm_plot = [](Cell c) { return c.x == 0; };
    // 14.8 s and then 0.5 s bracket the 15 s a respawn takes.
    run(14.8);
    EXPECT_TRUE(gt.nodes.empty());
    run(0.5);
    ASSERT_EQ(gt.nodes.size(), 1u);
    EXPECT_TRUE(gt.respawns.empty());
    const auto& [cell, fresh] = *gt.nodes.begin();
    EXPECT_LE(WorldGeometry::cheb(cell, {5, 2}), 5);
    EXPECT_NE(cell, w->movement().tile_pos);
    EXPECT_GE(cell.x, 2);  // never next to the farm plots of column 0, nor on the map's edge
    EXPECT_EQ(fresh.charges, 1);
    // The home stays the first cell, wherever the node landed.
    EXPECT_EQ(fresh.home, (Cell{5, 2}));
    EXPECT_EQ(fresh.label, "T2  1/" + std::to_string(fresh.max));
    EXPECT_TRUE(w->grid().astar.is_solid(cell));
    const int64_t max = fresh.max;
    run(599);
    EXPECT_LT(gt.nodes.begin()->second.charges, max);
    run(1.5);
    EXPECT_EQ(gt.nodes.begin()->second.charges, max);
    // Zero means no regrowth is pending once the node is full.
    EXPECT_EQ(gt.nodes.begin()->second.regen_next, 0);
}

TEST_F(ResourceNodeTest, ARespawnWithoutRoomRetriesEveryFiveSecondsAndFishComeBackOnWaterByLand) {
    // Only one water cell touches land; grass is nowhere.
    Gathering& gt = open({"gggwwww", "gSgwwww", "gggwwww"}, Json::array({node(5, 1, "fish"), node(0, 0, "wood")}));
    gt.nodes.at({5, 1}).charges = 1;
    gt.net_server_hit({5, 1});
    gt.nodes.at({0, 0}).charges = 1;
    gt.net_server_hit({0, 0});
    // Both respawns fell due after 15 s. The fish found a cell; the wood found none and stays
    // queued with a later time.
    run(16);
    ASSERT_EQ(gt.nodes.size(), 1u);
    const Cell fish = gt.nodes.begin()->first;
    EXPECT_EQ(gt.nodes.begin()->second.kind, "fish");
    EXPECT_EQ(fish.x, 3);  // next to the land
    ASSERT_EQ(gt.respawns.size(), 1u);
    EXPECT_EQ(gt.respawns[0].kind, "wood");
    const double at = gt.respawns[0].at;
    run(5.1);
    ASSERT_EQ(gt.respawns.size(), 1u);
    EXPECT_GT(gt.respawns[0].at, at);
}

TEST_F(ResourceNodeTest, DungeonNodesComeBackWhereTheFloorOffersASpotWithoutLoot) {
    Gathering& gt = open({"S.....", "......"}, Json::array());
    EXPECT_TRUE(gt.make_dungeon_node({2, 0}, "ore", 2, 1));
    // True although the cell is taken: the ore is kept, as the list below shows, and no second
    // node is added.
    EXPECT_TRUE(gt.make_dungeon_node({2, 0}, "wood", 1, 1));  // one already stands there
    EXPECT_FALSE(gt.make_dungeon_node({3, 0}, "wood", 2, 4));
    ASSERT_EQ(gt.dungeon_nodes().size(), 1u);
    EXPECT_EQ(gt.dungeon_nodes()[0], (Json{{"x", 2}, {"y", 0}, {"kind", "ore"}, {"tier", 2}, {"v", 1}}));
    // Dungeon nodes are listed by dungeon_nodes() and kept out of the general snapshot.
    EXPECT_TRUE(gt.net_snapshot().empty());

    // The first two offers hold loot and the third is free, so exactly three questions show that
    // the search skips loot and stops at the first good cell.
    std::vector<Cell> offers = {{4, 1}, {5, 1}, {1, 1}};
    size_t asked = 0;
    gt.hooks.dungeon_spot = [&](Cell home) {
        EXPECT_EQ(home, (Cell{2, 0}));
        return offers[std::min(asked++, offers.size() - 1)];
    };
    gt.hooks.has_loot = [](Cell c) { return c == Cell{4, 1} || c == Cell{5, 1}; };
    gt.nodes.at({2, 0}).charges = 1;
    gt.net_server_hit({2, 0});
    run(16);
    EXPECT_EQ(asked, 3u);
    ASSERT_TRUE(gt.has_node_at({1, 1}));
    EXPECT_TRUE(gt.nodes.at({1, 1}).dungeon);
    EXPECT_EQ(gt.nodes.at({1, 1}).home, (Cell{2, 0}));
}

TEST_F(ResourceNodeTest, TheSampleWorldHasTreesOreAndFishingSpotsEachWithAStandTile) {
    w = enter_map(Assets::instance().load_map());
    ASSERT_TRUE(w && w->built());
    g = std::make_unique<Gathering>(*w);
    g->build();
    w->grid().build(w->map().bounds);
    std::map<std::string, int> kinds;
    for (const auto& [c, n] : g->nodes) {
        ++kinds[n.kind];
        EXPECT_EQ(n.is_fish(), g->water.count(c) > 0) << c.x << "," << c.y;
        // Only the four straight neighbours count as places to stand, not the diagonals.
        int stands = 0;
        for (Cell d : {Cell{0, 1}, Cell{0, -1}, Cell{1, 0}, Cell{-1, 0}})
            stands += w->is_walkable({c.x + d.x, c.y + d.y});
        EXPECT_GT(stands, 0) << n.kind << " at " << c.x << "," << c.y;
    }
    EXPECT_GE(kinds["wood"], 8);
    EXPECT_GE(kinds["ore"], 8);
    EXPECT_GE(kinds["fish"], 4);
}

}  // namespace
}  // namespace tavri
