#include <gtest/gtest.h>

#include "core/assets.hpp"
#include "monster_fixture.hpp"
#include "world/monster_look.hpp"
#include "world/monster_spawner.hpp"
#include "world/world_layers.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using Pose = MonsterLook::Pose;

class MonsterDrawingTest : public test::MonsterTest {
protected:
    size_t figures_in(const engine::Rect& view) {
        std::vector<MapView::Figure> out;
        w->layers().collect_figures(view, out);
        return out.size();
    }
};

TEST_F(MonsterDrawingTest, OnlyMonstersNearTheViewAreFiguresAndTheDeadFadeOutOfIt) {
    open({std::string(40, '.'), std::string(40, '.')});
    place_player({0, 0});
    const size_t base = figures_in({0, 0, 640, 128});
    Monster* near = add({3, 1});
    add({35, 1});
    EXPECT_EQ(figures_in({0, 0, 640, 128}), base + 1);
    EXPECT_EQ(figures_in({0, 0, 64 * 40, 128}), base + 2);
    near->take_damage(1e9);
    w->monsters.erase(w->monsters.begin());  // as the spawner does when one dies
    w->spawner().painter().add_fading(*near);
    EXPECT_EQ(figures_in({0, 0, 640, 128}), base + 1) << "still fading";
    run(0.7);
    EXPECT_EQ(figures_in({0, 0, 640, 128}), base);
}

TEST(MonsterLookTest, PoseAndFacingPickTheFramesAndEachFrameKeepsItsOwnTime) {
    // The first sample creature: walking down is sprites 85, 86, 85, 86 at 140 ms, walking
    // left the same pictures of the right-hand walk, mirrored.
    const Json& walk_down = Assets::instance().frames(33, 1, "7", "creatures");
    ASSERT_GE(walk_down.size(), 2u);
    const double p0 = engine::json_num(walk_down[0], "p", 150);
    MonsterLook look;
    look.setup(Json{{"pack", 33}, {"si", 1}});
    look.step(0, "down", Pose::walk);
    EXPECT_EQ(look.frame_index(), 0u);
    EXPECT_EQ(look.sprite_id(), engine::json_int(walk_down[0], "id", -1));
    look.step(p0 / 1000 - 0.01, "down", Pose::walk);
    EXPECT_EQ(look.frame_index(), 0u);
    look.step(0.02, "down", Pose::walk);
    EXPECT_EQ(look.frame_index(), 1u);
    EXPECT_EQ(look.sprite_id(), engine::json_int(walk_down[1], "id", -1));
    // A new facing shows its first frame at once.
    look.step(0.001, "left", Pose::walk);
    EXPECT_EQ(look.frame_index(), 0u);
    const Json& walk_left = Assets::instance().frames(33, 1, "8", "creatures");
    ASSERT_FALSE(walk_left.empty());
    EXPECT_EQ(look.sprite_id(), engine::json_int(walk_left[0], "id", -1));
    EXPECT_EQ(look.mirrored(), Assets::tf_flip_x(engine::json_str(walk_left[0], "tf", "")));
    // An attack restarts from frame 0 even when the pose was already the attack's.
    look.step(0, "left", Pose::attack);
    look.step(1, "left", Pose::attack);
    look.step(0, "left", Pose::attack, true);
    EXPECT_EQ(look.frame_index(), 0u);
}

TEST(MonsterLookTest, TintIsSoftenedByARecolourAndTheMarkSitsOnTheVisibleCorner) {
    MonsterLook plain, recoloured, bad;
    plain.setup(Json{{"tint", {0.5, 0.0, 1.0}}});
    recoloured.setup(Json{{"tint", {0.5, 0.0, 1.0}}, {"recolor", {{"hue", 0.3}}}});
    bad.setup(Json{{"tint", {0.5, 0.0}}});
    EXPECT_FLOAT_EQ(plain.color().g, 0.0f);
    EXPECT_FLOAT_EQ(recoloured.color().r, 1 - 0.5f * 0.35f);
    EXPECT_FLOAT_EQ(recoloured.color().g, 1 - 0.35f);
    EXPECT_FLOAT_EQ(bad.color().g, 1.0f) << "fewer than three numbers is no tint";

    const engine::Vec2 foot{100, 500};
    const engine::Rect visible{10, 30, 20, 20};  // picture 48 wide
    const engine::Vec2 top_left{110, 440}, mark{16, 16};
    EXPECT_EQ(MonsterLook::mark_pos(visible, 48, false, top_left, foot, mark), (engine::Vec2{112, 462}));
    // Mirrored: the visible rectangle's left edge is counted from the other side.
    EXPECT_EQ(MonsterLook::mark_pos(visible, 48, true, top_left, foot, mark), (engine::Vec2{120, 462}));
    // A tall creature: the mark stops at 76 px above the foot.
    const engine::Rect tall{10, 0, 20, 60};
    EXPECT_EQ(MonsterLook::mark_pos(tall, 48, false, {110, 380}, foot, mark).y, 424);
}

}  // namespace
}  // namespace tavri
