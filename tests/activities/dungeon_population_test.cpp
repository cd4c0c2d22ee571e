/*
 * Fills floors with groups of nodes, monsters and animals and checks where they land, which levels
 * the spawns get and which cell free_spot picks. Nodes are seen through the fixture's hooks, which
 * collect them in made_nodes, while monsters and animals are read from the floor's spawns. Nearly
 * every rule is measured either in steps from the exit, through dist, or as the square distance
 * between two cells.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/dungeon.hpp"
#include "activities/dungeon_population.hpp"
#include "dungeon_fixture.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

class DungeonPopulationTest : public test::DungeonTest {
protected:
    static Cell at(const Json& s) { return {int(s["x"]), int(s["y"])}; }
};

// The two monster groups take opposite ends of the floor, up to 0.3 and from 0.7 of the largest
// distance. Only one of them gives a respawn time, so the other and the animals show the defaults.
const char* const POPULATED = R"([{"origin": [40, 0], "size": [100, 60], "seed": 21, "down": true,
    "portals": [{"room": 0.6}],
    "nodes": [{"kind": "ore", "tier": 2, "count": 6, "min_frac": 0.5, "v": [1, 3]}],
    "monsters": [{"monster": "dg_tikus_got", "count": 5, "min_frac": 0.0, "max_frac": 0.3},
                 {"monster": "dg_kerangka", "count": 4, "min_frac": 0.7, "respawn": 50}],
    "animals": [{"monster": "ani_1_1", "count": 3}],
    "mon_level": [5, 15]}])";

TEST_F(DungeonPopulationTest, GroupsLieInTheirBandsAndKeepApart) {
    Dungeon& d = make(table(POPULATED));
    const DungeonFloor& f = d.floors[0];
    ASSERT_EQ(made_nodes.size(), 6u);
    for (Cell c : made_nodes) {
        // The bound asks for 0.4 of the group's own minimum and never less than 4 steps: with a
        // largest distance of 100 it is 0.5 * 100 * 0.4 = 20.
        EXPECT_GE(f.dist.at(c), std::max(4, int(0.5 * f.max_dist * 0.4)));
        EXPECT_GE(DungeonPopulation::open_count(f, c), 5);
    }
    for (size_t a = 0; a < made_nodes.size(); ++a)
        for (size_t b = a + 1; b < made_nodes.size(); ++b) EXPECT_GT(G::cheb(made_nodes[a], made_nodes[b]), 2);

    int near = 0, far = 0, animals = 0;
    for (const Json& s : f.spawns) {
        const Cell c = at(s);
        const int dist = f.dist.at(c);
        // Spawns stay at least six steps from the exit even for the group whose min_frac is 0.
        EXPECT_GE(dist, 6);
        for (Cell p : f.portal_cells) EXPECT_GT(G::cheb(p, c), 1);
        EXPECT_GT(G::cheb(f.down_cell, c), 1);
        if (s["monster"] == "dg_tikus_got") {
            ++near;
            EXPECT_LE(dist, int(0.3 * f.max_dist));
            // 30 is the default for monsters and 40, below, the one for animals; 50 comes from the
            // table.
            EXPECT_EQ(s["respawn"], 30);
        } else if (s["monster"] == "dg_kerangka") {
            ++far;
            EXPECT_LE(dist, f.max_dist);
            EXPECT_EQ(s["respawn"], 50);
        } else {
            ++animals;
            EXPECT_EQ(s["respawn"], 40);
        }
        for (Cell n : made_nodes) EXPECT_GT(G::cheb(n, c), 1);
    }
    EXPECT_EQ(near, 5);
    EXPECT_EQ(far, 4);
    EXPECT_EQ(animals, 3);
    // Monsters come before animals, and monsters keep more than two cells apart.
    EXPECT_EQ(f.spawns.back()["monster"], "ani_1_1");
    // The first nine spawns are the 5 + 4 monsters. Animals follow them and are not held to this
    // spacing.
    for (size_t a = 0; a < 9; ++a)
        for (size_t b = a + 1; b < 9; ++b) EXPECT_GT(G::cheb(at(f.spawns[a]), at(f.spawns[b])), 2);
}

TEST_F(DungeonPopulationTest, TheSameSeedPlacesTheSameNodesAndSpawns) {
    make(table(POPULATED));
    // Nodes and spawns are copied, since the second build clears the one and replaces the dungeon
    // holding the other.
    const auto nodes = made_nodes;
    const auto spawns = dg->floors[0].spawns;
    w = nullptr;
    // node_at answers from this list, so old nodes left in it would count as taken and push the
    // second build to other cells.
    made_nodes.clear();
    make(table(POPULATED));
    EXPECT_EQ(made_nodes, nodes);
    EXPECT_EQ(dg->floors[0].spawns, spawns);
}

TEST_F(DungeonPopulationTest, LevelsFollowTheDistanceAndStayOnASecondAsk) {
    Dungeon& d = make(table(POPULATED));
    DungeonFloor& f = d.floors[0];
    Cell farthest = f.exit_cell, half = f.exit_cell;
    // Several cells can share a distance and the last one visited is kept. Any of them will do,
    // because the level depends on the distance alone.
    for (const auto& [c, dist] : f.dist) {
        if (dist == f.max_dist) farthest = c;
        if (dist == f.max_dist / 2) half = c;
    }
    ASSERT_EQ(f.max_dist % 2, 0) << "the halfway cell needs an even largest distance";
    // The range 5 to 15 is spread over the distance: the farthest cell gets 15 and the halfway one
    // 5 + 10 * 0.5 = 10.
    f.spawns.push_back(Json{{"x", farthest.x}, {"y", farthest.y}, {"monster", "a"}});
    f.spawns.push_back(Json{{"x", half.x}, {"y", half.y}, {"monster", "b"}});
    f.spawns.push_back(Json{{"x", 0}, {"y", 0}, {"monster", "c"}});  // no distance
    f.spawns.push_back(Json{{"x", half.x}, {"y", half.y}, {"monster", "d"}, {"lv", 77}});
    const auto first = d.spawn_list();
    ASSERT_EQ(first.size(), f.spawns.size());
    const size_t n = first.size();
    EXPECT_EQ(first[n - 4]["lv"], 15);
    EXPECT_EQ(first[n - 3]["lv"], 10);
    // A spawn whose cell has no distance gets the middle of the range, also 10. The level 77 given
    // with the last spawn is kept as it is.
    EXPECT_EQ(first[n - 2]["lv"], 10);
    EXPECT_EQ(first[n - 1]["lv"], 77);
    for (const Json& s : first) EXPECT_TRUE(s.contains("lv"));
    EXPECT_EQ(d.spawn_list(), first);
}

TEST_F(DungeonPopulationTest, AShallowFloorGetsNothingOfAGroupThatNeedsDepth) {
    // One small room: nothing lies six steps from the exit.
    Dungeon& d = make(table(R"([{"origin": [40, 0], "size": [10, 10], "seed": 2,
        "nodes": [{"tier": 1, "count": 3}], "monsters": [{"monster": "dg_tikus_got", "count": 3}],
        "animals": [{"monster": "ani_1_1", "count": 2}]}])"));
    const DungeonFloor& f = d.floors[0];
    ASSERT_LT(f.max_dist, 6);
    EXPECT_TRUE(f.spawns.empty());
    // Nodes need four steps where spawns need six, so a room with a largest distance of 4 or 5 may
    // still hold some.
    if (f.max_dist < 4) {
        EXPECT_TRUE(made_nodes.empty());
    }
}

TEST_F(DungeonPopulationTest, FreeSpotWidensAndFindsNothingOnAFullFloor) {
    Dungeon& d = make(table(POPULATED));
    const DungeonFloor& f = d.floors[0];
    // A node's own cell is a floor cell that is already taken, so the search has to move away from
    // where it starts.
    const Cell home = made_nodes.front();
    const Cell spot = d.free_spot(home);
    ASSERT_FALSE(G::is_none(spot));
    EXPECT_EQ(d.floor_at(spot), 0);
    EXPECT_GT(f.dist.at(spot), 3);
    EXPECT_GE(DungeonPopulation::open_count(f, spot), 7);
    for (Cell n : made_nodes) EXPECT_GT(G::cheb(n, spot), 1);
    EXPECT_LE(G::cheb(home, spot), 60);

    // Everything within 12 cells taken: the spot comes from the widest square.
    d.node_hooks.node_at = [home](Cell c) { return G::cheb(c, home) <= 13; };
    // With nodes reported out to 13 cells, nothing in the square of 12 around home can be free, so
    // an answer proves that the search widened.
    const Cell wide = d.free_spot(home);
    ASSERT_FALSE(G::is_none(wide));
    EXPECT_GT(G::cheb(wide, home), 12);

    d.node_hooks.node_at = [](Cell) { return true; };
    EXPECT_TRUE(G::is_none(d.free_spot(home)));
    EXPECT_TRUE(G::is_none(d.free_spot({1, 1})));  // not on a floor
}

}  // namespace
}  // namespace tavri
