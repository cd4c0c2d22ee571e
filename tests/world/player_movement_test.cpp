/*
 * Runs PlayerMovement on small maps drawn as text and checks its steps, taps, restored positions
 * and the geometry helpers it relies on. Walker turns the picture into a grid, places the player
 * on the S cell and records the cells that the movement reports. A test then sets the hooks it
 * needs for monsters, loot or combat, gives a tap or a held direction, and lets time pass with
 * frames. Cells are 64 units wide, so a tap is written as column * 64 plus a few units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/player_movement.hpp"
#include "world/safe_zone.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/walk_grid.hpp"
#include "world/world_map.hpp"
#include "world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using G = WorldGeometry;

struct Walker {
    WorldMap map;
    WalkGrid grid;
    SafeZone safe;
    // Built from grid and safe, so both have to be declared above it. It holds the zone's address,
    // which lets a test fill safe.cells afterwards.
    PlayerMovement mv{grid, &safe};
    std::vector<Cell> ended, sent;
    std::vector<std::string> log;

    // The hooks set here capture this, so a Walker must stay where it was built; a copy's hooks
    // would write into the first one's lists.
    explicit Walker(const std::vector<std::string>& rows) : map(*WorldMap::parse(test::picture_map(rows))) {
        grid.read_cells(map);
        grid.read_doors(map, ShopStock{}, SkinStock{});
        grid.build(map.bounds);
        mv.place(map.start);
        mv.start_tile = map.start;
        mv.hooks.walk_ended = [this](Cell c) { ended.push_back(c); };
        mv.hooks.send_pos = [this](Cell c, std::string_view, bool moving) {
            EXPECT_TRUE(moving);
            sent.push_back(c);
        };
    }
    // Frames of 0.1 s: the slide runs, then the frame decides.
    void frames(int n, std::optional<Cell> dir = std::nullopt) {
        for (int i = 0; i < n; ++i) {
            // advance has to come first: a slide that ends in this frame leaves decide free to
            // start the next step without losing a frame. With no direction given, decide goes on
            // along a tapped path.
            mv.advance(0.1);
            mv.decide(dir);
        }
    }
};

TEST(PlayerMovementTest, HoldingTowardAWallTurnsWithoutMoving) {
    Walker w({"#S."});
    w.frames(3, Cell{-1, 0});
    EXPECT_EQ(w.mv.tile_pos, (Cell{1, 0}));
    EXPECT_FALSE(w.mv.moving);
    EXPECT_EQ(w.mv.facing, "left");
    EXPECT_TRUE(w.sent.empty());
    EXPECT_EQ(w.mv.foot_position().x, 64.f);
}

TEST(PlayerMovementTest, AHeldKeyStepsOnceEveryHalfSecond) {
    Walker w({"S....."});
    w.mv.decide(Cell{1, 0});
    EXPECT_TRUE(w.mv.moving);
    EXPECT_EQ(w.mv.tile_pos, (Cell{1, 0}));  // the cell changes when the step starts
    EXPECT_EQ(w.mv.foot_position(), G::foot({0, 0}));
    w.frames(2, Cell{1, 0});
    // Two frames are 0.2 s of a 0.5 s step, so the foot is 0.4 of the way, at x = 25.6.
    EXPECT_NEAR(w.mv.foot_position().x, 0.4f * 64, 1e-3);
    w.frames(3, Cell{1, 0});  // 0.5 s: arrived, and the next step starts in the same frame
    EXPECT_EQ(w.mv.tile_pos, (Cell{2, 0}));
    EXPECT_EQ(w.sent, (std::vector<Cell>{{1, 0}, {2, 0}}));
    w.frames(5);  // released: the running slide finishes, nothing more
    EXPECT_EQ(w.mv.tile_pos, (Cell{2, 0}));
    EXPECT_FALSE(w.mv.moving);
    EXPECT_EQ(w.mv.foot_position(), G::foot({2, 0}));
}

TEST(PlayerMovementTest, AWalkOverADoorOpensItOnlyWhereItEnds) {
    Walker w({"S...h...", "........"});
    // Row 1 is the cheap way round the door to the cell behind it.
    w.mv.click_move({7 * 64 + 5, 5});
    ASSERT_FALSE(w.mv.path.empty());
    EXPECT_TRUE(w.mv.marker_visible);
    // 80 frames are 8 s, time for sixteen steps; the way through row 1 needs nine: one down, seven
    // across, one up.
    w.frames(80);
    EXPECT_EQ(w.mv.tile_pos, (Cell{7, 0}));
    EXPECT_EQ(w.ended, (std::vector<Cell>{{7, 0}}));  // one end, not at the door
    EXPECT_FALSE(w.mv.marker_visible);

    // With no way round the walk crosses the three door cells and still opens nothing.
    Walker narrow({"S...h..."});
    narrow.mv.click_move({7 * 64 + 5, 5});
    narrow.frames(80);
    EXPECT_EQ(narrow.ended, (std::vector<Cell>{{7, 0}}));
    EXPECT_EQ(narrow.sent.size(), 7u);

    // A walk that ends on the door reports it.
    Walker onto({"S...h..."});
    onto.mv.click_move({4 * 64 + 1, 63});
    onto.frames(40);
    EXPECT_EQ(onto.ended, (std::vector<Cell>{{4, 0}}));
}

TEST(PlayerMovementTest, AWalkStopsWhereItsNextCellIsTaken) {
    Walker w({"S....."});
    bool monster = false;
    w.mv.hooks.target_monster_on = [&](Cell c) { return monster && c == Cell{3, 0}; };
    w.mv.click_move({5 * 64 + 1, 1});
    w.frames(6);
    // By now the second step has begun, so tile_pos is already {2, 0} and the next cell on the
    // path is {3, 0}.
    monster = true;
    w.frames(20);
    EXPECT_EQ(w.mv.tile_pos, (Cell{2, 0}));
    EXPECT_TRUE(w.mv.path.empty());
    EXPECT_FALSE(w.mv.marker_visible);
}

// Each case arms some of the tap's rules on the tapped cell; the first armed rule in the
// fixed order must be the one that acts, and no walk may start unless it is the walk.
TEST(PlayerMovementTest, TapRulesApplyInTheirOrder) {
    enum Rule { node, npc, land, loot, farm, monster, avatar, walk };
    const char* names[] = {"node", "npc", "land", "loot", "farm", "monster", "avatar", "walk"};
    struct Case {
        std::vector<Rule> armed;
        Rule acts;
        bool online = true;
    };
    const Case cases[] = {
        {{node, npc, land, loot, farm, monster, avatar}, node},
        {{npc, land, loot, monster}, npc},
        {{land, loot, farm}, land},
        {{loot, farm, monster, avatar}, loot},
        {{farm, avatar}, farm},
        {{farm, monster}, monster},  // a plot with a monster on it is the monster's
        {{monster, avatar}, monster},
        {{avatar}, avatar},
        {{avatar}, walk, false},  // offline nobody else is on the map
        {{}, walk},
    };
    for (const Case& c : cases) {
        Walker w({"S...."});
        std::vector<Rule> acted;
        auto armed = [&](Rule r) { return std::find(c.armed.begin(), c.armed.end(), r) != c.armed.end(); };
        auto& h = w.mv.hooks;
        // An unarmed hook returns false and leaves no trace. An armed one records itself through
        // the comma expression and returns true, which tells click_move that the tap is taken.
        h.gather_at = [&](engine::Vec2) { return armed(node) && (acted.push_back(node), true); };
        h.npc_tap = [&](Cell) { return armed(npc) && (acted.push_back(npc), true); };
        h.land_refuses = [&](Cell, bool forced) {
            EXPECT_TRUE(forced);
            return armed(land) && (acted.push_back(land), true);
        };
        h.loot_on = [&](Cell) { return armed(loot) && (acted.push_back(loot), true); };
        h.farm_tap = [&](Cell) { return armed(farm) && (acted.push_back(farm), true); };
        h.target_monster_on = [&](Cell) { return armed(monster) && (acted.push_back(monster), true); };
        h.avatar_at = [&](engine::Vec2) { return armed(avatar) && (acted.push_back(avatar), true); };
        h.online = [&] { return c.online; };
        w.mv.click_move({3 * 64 + 10, 10});
        const std::string label = names[c.acts];
        if (c.acts == walk) {
            EXPECT_TRUE(acted.empty()) << label;
            EXPECT_EQ(w.mv.path.size(), 3u) << label;
        } else {
            // Exactly one entry also proves that no other armed rule acted. The assertion is fatal
            // because acted[0] would be out of range on an empty list.
            ASSERT_EQ(acted.size(), 1u) << label;
            EXPECT_EQ(acted[0], c.acts) << label;
            // Loot acts by walking to it: the tapped cell is three steps away, so a path is
            // expected there.
            if (c.acts != loot) {
                EXPECT_TRUE(w.mv.path.empty()) << label;
            }
        }
    }
}

TEST(PlayerMovementTest, TappedLootIsWalkedToAndPickedUpOnArrival) {
    Walker w({"S...."});
    std::vector<Cell> picked;
    // Loot also lies on the start cell, which shows that walking away from it picks nothing up.
    w.mv.hooks.loot_on = [](Cell c) { return c == Cell{3, 0} || c == Cell{0, 0}; };
    w.mv.hooks.pick_up = [&](Cell c) { picked.push_back(c); };
    w.mv.click_move({3 * 64 + 1, 1});
    EXPECT_EQ(w.mv.pending_loot_tile, (Cell{3, 0}));
    w.frames(20);
    EXPECT_EQ(picked, (std::vector<Cell>{{3, 0}}));
    EXPECT_TRUE(G::is_none(w.mv.pending_loot_tile));
    // Loot under the player's own feet is taken at once.
    Walker here({"S...."});
    here.mv.hooks.loot_on = w.mv.hooks.loot_on;
    // The copied hook still refers to picked above, so both walkers add to one list and back() is
    // the newest pick.
    here.mv.hooks.pick_up = w.mv.hooks.pick_up;
    here.mv.click_move({10, 10});
    EXPECT_EQ(picked.back(), (Cell{0, 0}));
    EXPECT_TRUE(here.mv.path.empty());
}

TEST(PlayerMovementTest, TapsThatStartNoWalk) {
    Walker w({"S.# .", "....."});
    // In order: the player's own cell, the wall in column 2, the blank in column 3, column -1 left
    // of the map, and cell {9, 9} beyond it.
    for (engine::Vec2 p : {engine::Vec2{10, 10}, engine::Vec2{2 * 64 + 3, 3}, engine::Vec2{3 * 64 + 3, 3},
                           engine::Vec2{-50, 3}, engine::Vec2{9 * 64, 9 * 64}}) {
        w.mv.click_move(p);
        EXPECT_TRUE(w.mv.path.empty()) << p.x;
        EXPECT_FALSE(w.mv.marker_visible) << p.x;
    }
}

TEST(PlayerMovementTest, StandingStillAttacksANeighbourOnlyOutsideSafeCells) {
    for (bool safe : {false, true}) {
        Walker w({".S."});
        if (safe) w.safe.cells = {{1, 0}};
        std::vector<Cell> asked;
        int ticks = 0;
        // The left neighbour is the one match and is asked last, so asked shows the whole search
        // order, including the cells above and below this one-row map.
        w.mv.hooks.target_monster_on = [&](Cell c) {
            asked.push_back(c);
            return c == Cell{0, 0};
        };
        w.mv.hooks.combat_tick = [&] { ++ticks; };
        w.mv.decide(std::nullopt);
        if (safe) {
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(ticks, 0);
        } else {
            // down, up, right, then left finds it
            EXPECT_EQ(asked, (std::vector<Cell>{{1, 1}, {1, -1}, {2, 0}, {0, 0}}));
            EXPECT_EQ(ticks, 1);
        }
    }
}

TEST(PlayerMovementTest, HoldingTowardANodeStartsOneGathering) {
    Walker w({"S#."});
    int started = 0;
    // The && leaves the counter alone for other cells; for the node the raised count is non-zero
    // and so reads as true.
    w.mv.hooks.gather_on = [&](Cell c) { return c == Cell{1, 0} && ++started; };
    w.frames(5, Cell{1, 0});
    EXPECT_EQ(started, 1);
    w.frames(1);  // released
    w.frames(1, Cell{1, 0});
    EXPECT_EQ(started, 2);
}

TEST(PlayerMovementTest, RestoringAStoredPosition) {
    struct Case {
        const char* name;
        Cell stored;
        bool in_dungeon;
        bool floor_holds;
        Cell expect;
        bool remembered;
    };
    // A stored cell is kept when in_dungeon and the floor check agree: at {3, 0} both false or
    // both true hold, and a mismatch sends the player to the start. A fallback from a refused cell
    // is not remembered, while a player with nothing stored has the start remembered.
    const Case cases[] = {
        {"never stored", {-9999, -9999}, false, false, {0, 0}, true},
        {"walkable", {3, 0}, false, false, {3, 0}, true},
        {"blocked now", {2, 0}, false, false, {0, 0}, false},
        {"off the map", {40, 40}, false, false, {0, 0}, false},
        {"outside, but on a dungeon floor", {3, 0}, false, true, {0, 0}, false},
        {"in a dungeon floor that is gone", {3, 0}, true, false, {0, 0}, false},
        {"in a dungeon floor", {3, 0}, true, true, {3, 0}, true},
    };
    for (const Case& c : cases) {
        Walker w({"S.#.."});
        int remembered = 0;
        w.mv.hooks.remember_pos = [&] { ++remembered; };
        w.mv.restore_position(c.stored, c.in_dungeon, [&](Cell) { return c.floor_holds; });
        EXPECT_EQ(w.mv.tile_pos, c.expect) << c.name;
        EXPECT_EQ(w.mv.foot_position(), G::foot(c.expect)) << c.name;
        EXPECT_EQ(remembered > 0, c.remembered) << c.name;
    }
}

TEST(WorldGeometryTest, DirectionsAndChunks) {
    // On a diagonal the vertical part decides, here and, for equal distances, in dir_from below. A
    // zero offset reads as up.
    EXPECT_EQ(G::dir_name({1, 1}), "down");
    EXPECT_EQ(G::dir_name({-1, 0}), "left");
    EXPECT_EQ(G::dir_from({0, 0}), "up");
    EXPECT_EQ(G::dir_from({2, -2}), "up");
    EXPECT_EQ(G::dir_from({3, -2}), "right");
    // Chunks are 16 cells wide and the division rounds down: -1 and -16 both give -1, and -17
    // gives -2. Rounding toward zero would put cell -1 in chunk 0.
    EXPECT_EQ(G::chunk_of({-1, 15}), (Cell{-1, 0}));
    EXPECT_EQ(G::chunk_of({-16, -17}), (Cell{-1, -2}));
    EXPECT_EQ(G::cell_at({-0.5f, 64.f}), (Cell{-1, 1}));
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

TEST(PlayerMovementTest, WalkingIntoAMonsterTargetsAndAttacksItInTheSameFrame) {
    Walker w({"S.."});
    bool target = false;
    int ticks = 0, cleared = 0;
    // The assignment sits inside the condition, so a match both sets the target and returns true.
    w.mv.hooks.target_monster_on = [&](Cell c) { return c == Cell{1, 0} && (target = true); };
    w.mv.hooks.has_target = [&] { return target; };
    w.mv.hooks.combat_tick = [&] { ++ticks; };
    w.mv.hooks.clear_targets = [&] {
        target = false;
        ++cleared;
    };
    w.mv.decide(Cell{1, 0});
    EXPECT_TRUE(target);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(w.mv.tile_pos, (Cell{0, 0}));
    EXPECT_EQ(w.mv.facing, "right");
    // A step that goes somewhere else drops the target.
    w.mv.decide(Cell{0, 1});
    EXPECT_EQ(cleared, 0);  // no ground below: no step, the target stays
    // With the monster gone, {1, 0} is open, so the next decide makes a real step, and that step
    // clears the target.
    w.mv.hooks.target_monster_on = [](Cell) { return false; };
    w.mv.decide(Cell{1, 0});
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(target);
}

}  // namespace
}  // namespace tavri
