#pragma once
// The world scene with its activities: every world built in the test carries an
// ActivitySet, and a position left inside a dungeon floor is forgotten afterwards.
#include "activities/activity_set.hpp"
#include "core/inventory.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri::test {

class ActivityWorldTest : public WorldSceneTest {
protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        ActivitySet::install();
    }
    void TearDown() override {
        WorldActivities::install({});
        Inventory::instance().last_dg = false;
        WorldSceneTest::TearDown();
    }
};

}  // namespace tavri::test
