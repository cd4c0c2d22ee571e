// The zone rule of resource nodes sees the town as its own zone, not as the blue zone.
#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "activities/gathering.hpp"
#include "engine/core/paths.hpp"
#include "world/world.hpp"
#include "activity_world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class GatheringTownZoneTest : public test::ActivityWorldTest {
protected:
    // The table is static and outlives the world of this test. Without the reload, the two-tier
    // table set below would still be in force for the tests that run next.
    void TearDown() override {
        Gathering::set_cfg(Json::object());
        Gathering::load_file(engine::data_path("data/gathering.json"));
        test::ActivityWorldTest::TearDown();
    }
};

TEST_F(GatheringTownZoneTest, ATierAllowedOnlyInTheBlueZoneIsRefusedInTown) {
    // Tier 3 may grow only in zone 0 and tier 4 only in zone -1, so each tier is allowed exactly
    // where the other is refused.
    Gathering::set_cfg(Json{{"tier_zones", {{"3", Json::array({0})}, {"4", Json::array({-1})}}}});
    Json m = test::picture_map({"S.....", "......"});
    m["safe_zones"] = Json{{"cells", Json::array({Json::array({1, 1}), Json::array({2, 1})})}};
    World* w = enter_map(m);
    ASSERT_TRUE(w && w->built());
    Gathering& g = *ActivitySet::of(*w)->gathering;
    ASSERT_TRUE(g.zones_known);
    EXPECT_EQ(g.hooks.zone_of({1, 1}), -1);
    EXPECT_EQ(g.hooks.zone_of({4, 1}), 0);

    // Four different cells are used, so a refusal cannot come from a node that an earlier call
    // placed there.
    EXPECT_FALSE(g.make_node({1, 1}, "wood", 3, false)) << "town is not the blue zone";
    EXPECT_TRUE(g.make_node({4, 1}, "wood", 3, false));
    EXPECT_TRUE(g.make_node({2, 1}, "wood", 4, false)) << "a tier allowed in town grows there";
    EXPECT_FALSE(g.make_node({5, 1}, "wood", 4, false));
}

}  // namespace
}  // namespace tavri
