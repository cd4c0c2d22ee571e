/*
 * Checks how a player reaches and opens the figures of a town: quest givers, station masters, the
 * trader and the rent keeper. Each test enters a small picture map, puts a figure on a blocked
 * cell, then taps it or steps into it. The movement code walks to a free side and the figure's
 * hooks fire, which here only write to a list that the test compares.
 */
#include <gtest/gtest.h>

#include "world/player_movement.hpp"
#include "world/town_figures.hpp"
#include "world/world.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using Kind = TownFigures::Kind;

// Call start before tap or frames, since both use the world it stores. It returns null when the
// world could not be entered, so tests assert on it.
class TownFiguresTest : public test::WorldSceneTest {
protected:
    std::vector<std::string> opened;  // "giver:<name>", "talk:<kind>", "market"
    World* w = nullptr;

    World* start(const std::vector<std::string>& rows) {
        w = enter(rows, "Penyapa");
        if (!w) return nullptr;
        auto& h = w->figures().hooks;
        h.open_giver = [this](const std::string& name, const Json&) { opened.push_back("giver:" + name); };
        h.open_talk = [this](const Json&, const std::string& kind) { opened.push_back("talk:" + kind); };
        h.open_market = [this] {
            opened.push_back("market");
            return true;
        };
        h.sfx = nullptr;
        return w;
    }
    // Tiles are 64 px wide; the 10 px put the point inside the cell, clear of its edges. Cell {3,
    // 2} gives (202, 138).
    void tap(Cell c) { w->tap({c.x * 64.f + 10, c.y * 64.f + 10}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(0.1);
    }
};

TEST_F(TownFiguresTest, AGiverWithNoFreeSideCannotBeReached) {
    ASSERT_TRUE(start({"S......", "..###..", "..###..", "..###..", "......."}));
    // The giver takes the middle of the 3 x 3 block, so all four neighbours are blocked.
    w->figures().add(Kind::quest_giver, {3, 2}, "Wira", Json::object());
    tap({3, 2});
    ASSERT_FALSE(w->chat_lines().empty());
    EXPECT_EQ(w->chat_lines().back().text, "Tidak bisa mencapai Wira.");
    EXPECT_TRUE(w->movement().path.empty());
    // Two seconds of frames would show a walk that had started in spite of the empty path.
    frames(20);
    EXPECT_EQ(w->movement().tile_pos, (Cell{0, 0}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(TownFiguresTest, TheShorterOfTwoPathsIsWalkedAndTheGiverOpensOnArrival) {
    // Below the giver lies 7 steps away, above it 5; below is tried first.
    ASSERT_TRUE(start({"S......", ".......", ".......", "..###..", "......."}));
    w->figures().add(Kind::quest_giver, {3, 3}, "Raka", Json::object());
    tap({3, 3});
    // The path leaves out the starting tile: three steps right and two down from {0, 0} end at {3,
    // 2}. The giver's left and right sides are blocked.
    EXPECT_EQ(w->movement().path.size(), 5u);
    EXPECT_EQ(w->movement().path.back(), (Cell{3, 2}));
    EXPECT_EQ(w->movement().pending_npc, (Cell{3, 3}));
    EXPECT_TRUE(w->movement().marker_visible);
    frames(40);
    EXPECT_EQ(w->movement().tile_pos, (Cell{3, 2}));
    EXPECT_EQ(opened, (std::vector<std::string>{"giver:Raka"}));
    // Cleared on arrival, so the giver does not open again while the player stands there.
    EXPECT_EQ(w->movement().pending_npc, WorldGeometry::NO_TILE);
}

TEST_F(TownFiguresTest, BesideAFigureATapOpensItAndAMasterIsFaced) {
    ASSERT_TRUE(start({"S#.", "..."}));
    w->figures().add(Kind::station, {1, 0}, "Pak Darto", Json::object()).talk_kind = "smith";
    tap({1, 0});
    EXPECT_EQ(opened, (std::vector<std::string>{"talk:smith"}));
    // The player starts at {0, 0}, already beside the master, so the tap turns them without any
    // walking.
    EXPECT_EQ(w->movement().facing, "right");
    EXPECT_TRUE(w->movement().path.empty());
}

TEST_F(TownFiguresTest, WalkingIntoAFigureOpensItAtMostEveryPause) {
    ASSERT_TRUE(start({"S#."}));
    w->figures().add(Kind::market, {1, 0}, "Saudagar", Json::object());
    w->movement().try_step({1, 0});
    w->movement().try_step({1, 0});
    // The second step comes with no time passed on the clock and is swallowed by the pause; 1.6 s
    // later the same step opens the market again.
    EXPECT_EQ(opened, (std::vector<std::string>{"market"}));
    clock.advance(1.6);
    w->movement().try_step({1, 0});
    EXPECT_EQ(opened.size(), 2u);
}

// The rent keeper's cell is blocked after the grid was built; it is reached like the others.
TEST_F(TownFiguresTest, TheRentKeeperIsWalkedToAndItsTalkOpens) {
    ASSERT_TRUE(start({"S....", ".....", "....."}));
    w->grid().blocked.insert({4, 1});
    // The blocked set and the path finder's solid flags are separate records. With the grid
    // already built, both are set by hand so that they agree.
    w->grid().astar.set_solid({4, 1}, true);
    w->figures().add_keeper({4, 1}, Json{{"name", "Sergios"}}, "sergios");
    tap({4, 1});
    frames(50);
    EXPECT_EQ(opened, (std::vector<std::string>{"talk:sergios"}));
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

// No figure is added here: these are the ones the world places itself on entering.
TEST_F(TownFiguresTest, GiversThenMastersThenTheTraderStandOnBlockedCellsBeforeTheGrid) {
    ASSERT_TRUE(start({"S."}));
    const auto& figs = w->figures().figures();
    ASSERT_FALSE(figs.empty());
    std::vector<Kind> kinds;
    for (const auto& f : figs) {
        // Only a change of kind is noted, so the three entries expected below also prove that no
        // kind turns up again after another has begun.
        if (kinds.empty() || kinds.back() != f.kind) kinds.push_back(f.kind);
        EXPECT_TRUE(w->grid().blocked.count(f.cell)) << f.name;
        EXPECT_FALSE(f.name.empty());
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::quest_giver, Kind::station, Kind::market}));
    // A master stands below its station by default, with the station's id as its kind.
    const auto* smith = w->figures().at({33, 24});
    ASSERT_NE(smith, nullptr);
    EXPECT_EQ(smith->talk_kind, "smith");
    // The station's props are blocked too.
    EXPECT_TRUE(w->grid().blocked.count({33, 23}));
}

}  // namespace
}  // namespace tavri
