/*
 * Checks the quest guide as the running world wires it up, with the live callbacks for dungeon
 * floors, resource nodes and label heights instead of hand-made ones. Its one test takes a single
 * world from the surface into the dungeon and out again, then adds a carcass and runs frames, so
 * each stage builds on the state left by the stage before.
 */
#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "activity_world_fixture.hpp"
#include "activities/dungeon.hpp"
#include "activities/gathering.hpp"
#include "core/items.hpp"
#include "activities/quest_guide.hpp"
#include "core/inventory.hpp"
#include "core/quests.hpp"
#include "world/player_movement.hpp"
#include "world/weather.hpp"
#include "world/town_figures.hpp"
#include "world/world.hpp"

namespace tavri {
namespace {

using QuestGuideWorldTest = test::ActivityWorldTest;

TEST_F(QuestGuideWorldTest, GuideSeesTheDungeonAndTheWeatherHidesInside) {
    World* w = enter({"S....", ".....", "....."});
    ASSERT_TRUE(w && w->built());
    ActivitySet* set = ActivitySet::of(*w);
    ASSERT_TRUE(set && set->quest_guide && set->dungeon);
    Dungeon& d = *set->dungeon;
    ASSERT_TRUE(d.valid);
    ASSERT_TRUE(set->quest_guide->floors);
    ASSERT_NE(w->weather(), nullptr);
    EXPECT_TRUE(w->weather()->visible);

    QuestGuide::Floors f = set->quest_guide->floors();
    EXPECT_TRUE(f.valid);
    EXPECT_FALSE(f.active);
    ASSERT_EQ(f.floors.size(), d.floors.size());
    EXPECT_EQ(f.gates, d.gates);
    // A floor's own exit cell has to map back to that floor's index, here 0.
    EXPECT_EQ(f.floor_at(d.floors[0].exit_cell), 0);
    // The floors' spawn lists name their monsters.
    bool named = false;
    for (const auto& fl : f.floors) named = named || !fl.monsters.empty();
    EXPECT_TRUE(named);

    // The guide's label knows what stands over a quest giver.
    ASSERT_TRUE(set->quest_guide->labels_top);
    for (const auto& g : Quests::npcs()) {
        const engine::Cell c{int(g.x), int(g.y)};
        EXPECT_EQ(set->quest_guide->labels_top(c), w->figures().labels_top(c));
        EXPECT_TRUE(set->quest_guide->labels_top(c).has_value());
    }

    // f is a snapshot held by value, so it is fetched again after entering; the earlier copy would
    // still say that no floor is active.
    d.enter_silent(0);
    EXPECT_FALSE(w->weather()->visible);
    f = set->quest_guide->floors();
    EXPECT_TRUE(f.active);
    EXPECT_EQ(f.cur, 0);
    EXPECT_EQ(f.exit_cell, d.exit_cell());
    EXPECT_EQ(f.down_cell, d.down_cell());
    d.leave_instant();
    EXPECT_TRUE(w->weather()->visible);

    // The guide reads the world's resource nodes: a fresh carcass shows with its hide.
    ASSERT_TRUE(set->gathering && set->quest_guide->nodes);
    set->gathering->spawn_carcass({3, 1}, Items::instance().get_monster("ani_1_1"));
    ASSERT_TRUE(set->gathering->has_node_at({3, 1}));
    bool carcass = false;
    // The flag stays false when no node lies on the cell, so a missing carcass fails the test as
    // well as a wrong one.
    for (const auto& n : set->quest_guide->nodes())
        if (n.cell == engine::Cell{3, 1}) carcass = n.kind == "hide" && n.item == 490 && !n.depleted;
    EXPECT_TRUE(carcass);
    EXPECT_EQ(set->quest_guide->nodes().size(), set->gathering->nodes.size());

    // The world's frame runs the guide: a path appears within its update time.
    w->movement().place({0, 0});
    // Thirty frames of 0.05 s make 1.5 s of world time.
    for (int i = 0; i < 30; ++i) frame(0.05);
    EXPECT_FALSE(set->quest_guide->label().empty());
}

}  // namespace
}  // namespace tavri
