// Monsters of a world built with its activities: the map's own spawn records join the
// spawns, the animal event variant stays away, and a killed animal leaves a carcass.
#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "activities/gathering.hpp"
#include "activity_world_fixture.hpp"
#include "world/monster.hpp"
#include "world/world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class MonsterKillWorldTest : public test::ActivityWorldTest {
protected:
    void TearDown() override {
        tree.change_scene("scenes/main_menu");
        frame(0);
        ActivityWorldTest::TearDown();
    }
};

TEST_F(MonsterKillWorldTest, TheMapsSpawnRecordsSpawnWithoutTheEventVariantAndAnAnimalLeavesItsCarcass) {
    ASSERT_FALSE(Gathering::event_v4());
    Json map = test::picture_map({"S.........", ".........."});
    map["game_spawns"] = Json::parse(R"([
        {"x": 3, "y": 1, "monster": "ani_1_1", "respawn": 30},
        {"x": 6, "y": 1, "monster": "ani_4_4", "respawn": 30}
    ])");
    World* w = enter_map(map, "Pemburu");
    ASSERT_TRUE(w && w->built());
    // The packaged dungeon's floors bring their own monsters; these two cells are ours.
    EXPECT_EQ(w->monster_at({6, 1}), nullptr);
    auto* m = dynamic_cast<Monster*>(w->monster_at({3, 1}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mid, "ani_1_1");
    const Cell at = m->tile;
    EXPECT_TRUE(m->take_damage(1e9));
    ASSERT_TRUE(ActivitySet::of(*w)->gathering);
    EXPECT_TRUE(ActivitySet::of(*w)->gathering->has_node_at(at));
    EXPECT_EQ(w->chat_lines().back().text.rfind("Kelinci dikalahkan!", 0), 0u);
}

}  // namespace
}  // namespace tavri
