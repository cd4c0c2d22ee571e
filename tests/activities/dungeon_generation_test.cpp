/*
 * Carves dungeon floors from seeds and checks their shape: the same seed repeats, defaults fill
 * gaps in the table, all floor connects to the exit, and portals and stairs keep their distance
 * from it. The fixture's make() enters a new world only while w is null, so a test that builds
 * twice resets w first to start from an untouched grid. The fixture also owns a single dungeon, so
 * whatever is compared across two builds has to be copied before the second one.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "activities/dungeon.hpp"
#include "activities/dungeon_generator.hpp"
#include "dungeon_fixture.hpp"
#include "world/world.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

class DungeonGenerationTest : public test::DungeonTest {};

// Rooms are named by a fraction along the list of rooms. A and B ask for the same middle room and
// C and D for the same last one, so both kinds of clash have to be resolved.
const char* const BIG = R"([{"origin": [40, 0], "size": [100, 60], "seed": 7, "down": true,
    "portals": [{"room": 0.5, "name": "A"}, {"room": 0.5, "name": "B"}, {"room": 1.0, "name": "C"},
                {"room": 1.0, "name": "D", "min_level": 9}]}])";

TEST_F(DungeonGenerationTest, TheSameSeedGivesTheSameFloorBuiltAtStartOrLazily) {
    Dungeon& eager = make(table(BIG));
    // A copy, not a reference: the next make() replaces the dungeon that eager refers to.
    const DungeonFloor a = eager.floors[0];
    const auto portals_a = eager.all_portals;

    w = nullptr;
    Json lazy_table = table(BIG);
    // The extra floor in front moves the tested one to index 1, so equal results also show that
    // neither the index nor the neighbour's seed affects the carving. Its origin at y 80 keeps it
    // clear of the tested rectangle, which ends at y 59.
    lazy_table["floors"].insert(lazy_table["floors"].begin(), Json::parse(R"({"origin": [40, 80], "seed": 3})"));
    lazy_table["floors"][1]["lazy"] = true;
    Dungeon& lazy = make(lazy_table);
    EXPECT_TRUE(lazy.floors[1].cells.empty());
    // The cell is known from the eager build, yet it answers -1 because a waiting floor has not
    // registered any cells.
    EXPECT_EQ(lazy.floor_at(a.exit_cell), -1);
    lazy.ensure(1);
    const DungeonFloor& b = lazy.floors[1];

    EXPECT_EQ(sorted(a), sorted(b));
    EXPECT_EQ(a.dist, b.dist);
    EXPECT_EQ(a.exit_cell, b.exit_cell);
    EXPECT_EQ(a.spawn_cell, b.spawn_cell);
    EXPECT_EQ(a.portal_cells, b.portal_cells);
    EXPECT_EQ(a.down_cell, b.down_cell);
    ASSERT_EQ(a.spawns.size(), b.spawns.size());
    EXPECT_EQ(lazy.floor_at(a.exit_cell), 1);
    // portal_at gives an index into all_portals, and the record found there must name floor 1,
    // where the lazy floor now sits.
    for (Cell p : b.portal_cells) EXPECT_EQ(lazy.all_portals[lazy.portal_at.at(p)].floor, 1);
    EXPECT_EQ(portals_a.size(), b.portal_cells.size());

    // A different seed makes another floor.
    w = nullptr;
    Json other = table(BIG);
    other["floors"][0]["seed"] = 8;
    EXPECT_NE(sorted(make(other).floors[0]), sorted(a));
}

// Every peer must carve the very same floor from a seed: this one is pinned to the cells
// it had when it was first measured, on any platform and build.
TEST_F(DungeonGenerationTest, AFixedSeedGivesAKnownFloor) {
    const DungeonFloor& f = make(table(BIG)).floors[0];
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the sorted open cells
    // Feeds a coordinate in low byte first by shifting an unsigned value, so the result depends
    // neither on the machine's byte order nor on how it shifts negative numbers.
    auto mix = [&h](int32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= uint8_t(uint32_t(v) >> (8 * i));
            h *= 1099511628211ull;
        }
    };
    // The hash depends on the order of its input, so the cells go in sorted, x before y, and the
    // exit and spawn cells follow.
    for (Cell c : sorted(f)) mix(c.x), mix(c.y);
    mix(f.exit_cell.x), mix(f.exit_cell.y), mix(f.spawn_cell.x), mix(f.spawn_cell.y);
    // The count is checked beside the hash because it tells a floor that grew or shrank from one
    // whose cells merely moved.
    EXPECT_EQ(sorted(f).size(), 2131u);
    EXPECT_EQ(h, 13341538753962415911ull);
}

TEST_F(DungeonGenerationTest, AFloorWithOnlyASeedInheritsTheDefaultsAndGetsTwoRooms) {
    // The music entry stands at the top of the table, beside floors, and has to reach the floor's
    // own cfg. The list of floors itself must not be copied along.
    Dungeon& d = make(table(R"([{"seed": 5}])", R"("music": 7, )"));
    ASSERT_TRUE(d.valid);
    const DungeonFloor& f = d.floors[0];
    EXPECT_EQ(f.origin, (Cell{100, 0}));
    EXPECT_EQ(f.size, (Cell{48, 34}));
    EXPECT_EQ(f.rooms.size(), 2u);
    EXPECT_EQ(engine::json_int(f.cfg, "music", 0), 7);
    EXPECT_EQ(engine::json_str(f.cfg, "name", ""), "Gua Uji");
    EXPECT_FALSE(f.cfg.contains("floors"));
}

TEST_F(DungeonGenerationTest, RoomsAreJoinedAndEveryCellIsReachableFromTheExit) {
    for (int seed : {1, 2, 3, 11, 99, 1234}) {
        w = nullptr;
        Json t = table(BIG);
        t["floors"][0]["seed"] = seed;
        Dungeon& d = make(t);
        const DungeonFloor& f = d.floors[0];
        ASSERT_GE(f.rooms.size(), 4u) << seed;
        // Rooms are ordered by the x of their centres, which makes room 0 a leftmost one; the exit
        // is expected at its centre.
        for (size_t k = 1; k < f.rooms.size(); ++k) EXPECT_LE(f.rooms[k - 1].c.x, f.rooms[k].c.x);
        for (const auto& room : f.rooms) {
            // Room centres are relative to the floor's origin, while holds() takes world cells.
            const Cell c{f.origin.x + room.c.x, f.origin.y + room.c.y};
            EXPECT_TRUE(f.holds(c)) << "seed " << seed << " room centre " << c.x << "," << c.y << " cut off";
        }
        EXPECT_EQ(f.exit_cell, (Cell{f.origin.x + f.rooms[0].c.x, f.origin.y + f.rooms[0].c.y}));
        EXPECT_EQ(f.dist.at(f.exit_cell), 0);
        // The sum of both differences is 1, so the spawn cell touches the exit by a side and never
        // by a corner.
        EXPECT_EQ(std::abs(f.spawn_cell.x - f.exit_cell.x) + std::abs(f.spawn_cell.y - f.exit_cell.y), 1);
        int far = 0;
        for (Cell c : f.cells) {
            ASSERT_TRUE(f.dist.count(c));
            const int dc = f.dist.at(c);
            far = std::max(far, dc);
            EXPECT_TRUE(w->grid().ground_tiles.count(c));
            EXPECT_EQ(d.floor_at(c), 0);
            const int lx = c.x - f.origin.x, ly = c.y - f.origin.y;
            // For a size of 100 by 60 the local range is 2..97 by 2..57, which leaves two cells
            // free along each edge.
            EXPECT_TRUE(lx >= 2 && ly >= 2 && lx <= f.size.x - 3 && ly <= f.size.y - 3) << lx << "," << ly;
            if (dc == 0) continue;
            // A true step distance has a side neighbour exactly one step nearer, so following such
            // neighbours leads from any cell back to the exit. The exit itself, at distance 0, has
            // none and is skipped.
            bool step_back = false;
            for (Cell o : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                auto it = f.dist.find({c.x + o.x, c.y + o.y});
                step_back |= it != f.dist.end() && it->second == dc - 1;
            }
            EXPECT_TRUE(step_back);
        }
        EXPECT_EQ(f.max_dist, far);
    }
}

TEST_F(DungeonGenerationTest, PortalsAndStairsStandInOpenRoomsFarFromTheExit) {
    Dungeon& d = make(table(BIG));
    const DungeonFloor& f = d.floors[0];
    const int n = int(f.rooms.size());
    ASSERT_GE(n, 4);
    ASSERT_EQ(f.portal_cells.size(), 4u);
    auto room_of = [&](int idx) { return Cell{f.origin.x + f.rooms[idx].c.x, f.origin.y + f.rooms[idx].c.y}; };
    // Two definitions for the middle room go to neighbouring rooms; two for the last room
    // share it, the second spot apart from the first.
    const int mid = std::clamp(int(0.5 * (n - 1)), 1, n - 1);
    // With 7 rooms mid is int(0.5 * 6) = 3 and the rooms are 3, 4, 6, 6. With 4 rooms they are 1,
    // 2, 3, 3; with fewer, mid + 1 would run into the last room, hence the check on n above.
    const std::vector<int> rooms{mid, mid + 1, n - 1, n - 1};
    for (int k = 0; k < 4; ++k) {
        const Cell p = f.portal_cells[k];
        EXPECT_LE(G::cheb(p, room_of(rooms[k])), 13) << k;
        EXPECT_GT(f.dist.at(p), 10);
        // The open area is five cells wide and reaches one row further down than up, on the side
        // where the landing cell lies.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 3; ++dy) EXPECT_TRUE(f.holds({p.x + dx, p.y + dy}));
        // The arch blocks five cells, the two beside the portal and the three above it, while the
        // portal's own cell stays walkable.
        for (Cell o : {Cell{-1, 0}, Cell{1, 0}, Cell{-1, -1}, Cell{0, -1}, Cell{1, -1}})
            EXPECT_TRUE(w->grid().blocked.count({p.x + o.x, p.y + o.y})) << k;
        EXPECT_FALSE(w->grid().blocked.count(p));
        const DungeonPortal& rec = d.all_portals[d.portal_at.at(p)];
        EXPECT_EQ(rec.landing, (Cell{p.x, p.y + 1}));
        EXPECT_EQ(rec.floor, 0);
    }
    EXPECT_NE(f.portal_cells[2], f.portal_cells[3]);
    EXPECT_GT(G::cheb(f.portal_cells[2], f.portal_cells[3]), 2);
    // Records keep the order of the definitions, so D is index 3 and A is index 0.
    EXPECT_EQ(d.all_portals[3].min_level, 9);
    EXPECT_EQ(d.all_portals[0].name, "A");

    ASSERT_TRUE(f.has_down());
    EXPECT_TRUE(f.holds(f.down_cell));
    EXPECT_GT(f.dist.at(f.down_cell), 10);
    for (Cell p : f.portal_cells) EXPECT_GT(G::cheb(p, f.down_cell), 3);
    EXPECT_NE(G::cheb(f.down_cell, f.exit_cell), 0);
}

TEST_F(DungeonGenerationTest, NoStairsWithoutDownAndNoPortalsOnASingleRoom) {
    // A size of 30 by 30 yields one room, and that room holds the exit. The portal definition is
    // then dropped, not placed beside the exit.
    Dungeon& d = make(table(R"([{"origin": [40, 0], "size": [30, 30], "seed": 4, "portals": [{"room": 1}]}])"));
    const DungeonFloor& f = d.floors[0];
    EXPECT_EQ(f.rooms.size(), 1u);
    EXPECT_TRUE(f.portal_cells.empty());
    EXPECT_TRUE(d.all_portals.empty());
    EXPECT_FALSE(f.has_down());
    EXPECT_TRUE(f.holds(f.exit_cell));
}

}  // namespace
}  // namespace tavri
