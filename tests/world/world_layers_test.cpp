/*
 * Checks the drawing layers of the world and the short-lived texts and effects shown over it.
 * Painters and figure sources stay registered only as long as the handle returned for them is
 * held. Floating texts and effects are added to WorldEffects, aged by advance and removed when
 * their time is up. The later tests compare boxes, so that numbers cover neither a name nor each
 * other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/monster.hpp"
#include "world/player_combat.hpp"
#include "world/world_effects.hpp"
#include "world/world_geometry.hpp"
#include "world/world_layers.hpp"

namespace tavri {
namespace {

using L = WorldLayers;

TEST(WorldLayersTest, PaintsARangeByLevelThenOrderAddedAndForgetsDroppedHandles) {
    L layers;
    std::string seen;
    // Each painter appends its letter to seen, so the string records the order of the calls. The
    // handles are kept in variables because dropping one removes its painter.
    auto mark = [&seen](char c) { return [&seen, c](engine::Canvas&, const engine::Rect&) { seen += c; }; };
    auto a = layers.add_painter(L::EFFECTS, mark('a'));
    auto b = layers.add_painter(L::OVER_GROUND, mark('b'));
    auto c = layers.add_painter(L::EFFECTS, mark('c'));
    auto d = layers.add_painter(L::QUEST_GUIDE, mark('d'));
    auto canvas = engine::Canvas::offscreen(8, 8);
    const engine::Rect view{0, 0, 8, 8};

    // The levels run OVER_GROUND, QUEST_GUIDE, EFFECTS, which puts d ahead of a although it was
    // added last. Within EFFECTS, a comes before c as added.
    layers.paint(*canvas, view, L::OVER_GROUND, 1000);
    EXPECT_EQ(seen, "bdac");
    seen.clear();
    layers.paint(*canvas, view, L::UNDER_BORDER, L::EFFECTS);  // the upper end is left out
    EXPECT_EQ(seen, "d");

    seen.clear();
    a.reset();
    { auto gone = std::move(d); }
    layers.paint(*canvas, view, L::OVER_GROUND, 1000);
    EXPECT_EQ(seen, "bc");
    EXPECT_EQ(layers.size(), 2u);
}

TEST(WorldLayersTest, HandlesOutliveTheLayersAndFiguresJoinTheSortedObjects) {
    // Declared outside the block so that it outlives the layers; it must then test false without
    // having been reset.
    L::Handle h;
    {
        L layers;
        h = layers.add_figures([](const engine::Rect&, std::vector<MapView::Figure>& out) {
            out.push_back({5.f, [](engine::Canvas&) {}});
        });
        std::vector<MapView::Figure> figures;
        layers.collect_figures({0, 0, 1, 1}, figures);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0].foot_y, 5.f);
    }
    EXPECT_FALSE(h);
    h.reset();  // the layers are gone: nothing to remove, nothing to crash on
}

TEST(WorldEffectsTest, FloatsLastUnderASecondAndEffectsRunTheirFramesOnce) {
    WorldEffects fx;
    fx.float_text({100, 50}, "+5", {1, 1, 1, 1});
    fx.float_text({100, 50}, "", {1, 1, 1, 1});  // nothing to show
    EXPECT_EQ(fx.floats().size(), 1u);
    fx.play_fx(0, {1, 1});
    fx.play_fx(987654, {1, 1});  // no such effect in the pack
    EXPECT_TRUE(fx.effects().empty());

    fx.play_fx(1, {3, 4}, 1.3f);
    ASSERT_EQ(fx.effects().size(), 1u);
    const size_t frames = fx.effects()[0].frames.size();
    ASSERT_GT(frames, 1u);
    // At 0.5 seconds the text is still up and at 0.95 it is gone. The effect has left its first
    // frame by 0.5, which is why more than one frame is required above.
    fx.advance(0.5);
    EXPECT_EQ(fx.floats().size(), 1u);
    ASSERT_EQ(fx.effects().size(), 1u);
    EXPECT_GT(fx.effects()[0].frame, 0u);
    fx.advance(0.45);
    EXPECT_TRUE(fx.floats().empty());
    fx.advance(10);
    EXPECT_TRUE(fx.effects().empty());

    WorldEffects server;
    server.enabled = false;
    server.float_text({0, 0}, "x", {1, 1, 1, 1});
    server.play_fx(1, {0, 0});
    EXPECT_TRUE(server.floats().empty() && server.effects().empty());
}

// The comparisons are strict, so boxes that only share an edge do not meet: one spanning y 0 to 10
// and another starting at y 10 are apart.
bool meet(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(WorldEffectsTest, NumbersStartAboveTheNamesAndStackWithoutMeeting) {
    WorldEffects fx;
    const engine::Vec2 foot = WorldGeometry::foot({5, 5});
    const engine::Rect name = Monster::name_box(foot);
    fx.float_text(PlayerCombat::above_monster(foot), "18", {1, 1, 1, 1}, 16);
    ASSERT_EQ(fx.floats().size(), 1u);
    const engine::Rect first = fx.floats()[0].box();
    EXPECT_LE(first.y + first.h, name.y) << "the number covers the name";
    EXPECT_TRUE(first.x < name.x + name.w && name.x < first.x + first.w) << "the number is over its own name";

    // Hits on one monster in quick succession, and one on a monster two cells away.
    fx.advance(0.1);
    fx.float_text(PlayerCombat::above_monster(foot), "7", {1, 1, 1, 1}, 13);
    fx.float_text(PlayerCombat::above_monster(foot), "Mana habis", {1, 1, 1, 1}, 13);
    const engine::Vec2 other = WorldGeometry::foot({7, 5});
    fx.float_text(PlayerCombat::above_monster(other), "3", {1, 1, 1, 1}, 13);
    ASSERT_EQ(fx.floats().size(), 4u);
    EXPECT_FLOAT_EQ(fx.floats()[3].pos.y, PlayerCombat::above_monster(other).y) << "nothing in its way";
    // The first number is 0.1 seconds older than the rest, so the boxes are compared at every step
    // and not just at the start. The list is fetched anew each round because advance can remove
    // entries.
    for (double t = 0; t < WorldEffects::FLOAT_TIME; t += 0.05) {
        const auto& f = fx.floats();
        for (size_t i = 0; i < f.size(); ++i)
            for (size_t j = i + 1; j < f.size(); ++j)
                EXPECT_FALSE(meet(f[i].box(), f[j].box())) << f[i].text << " meets " << f[j].text << " at " << t;
        fx.advance(0.05);
    }
}

TEST(WorldEffectsTest, AFloatOverAPlayerClearsItsNameLine) {
    auto& fonts = engine::FontLibrary::global();
    fonts.use_default_faces(engine::data_dir());
    engine::TextStyle name;
    name.font = {"", 13};
    name.outline = 3;
    const float h = engine::TextPainter::block_size(fonts, name, {"Arka"}).y;
    // A height of 0 would weaken the check below to a plain 110 px. With a height of 20, the text
    // must sit at least 120 px over the foot.
    ASSERT_GT(h, 0);
    const engine::Vec2 foot = WorldGeometry::foot({2, 2});
    // The name is centred 110 px over the foot.
    EXPECT_LE(PlayerCombat::above_player(foot).y, foot.y - 110 - h / 2);

    // What is drawn stays inside the box that keeps the floats apart.
    for (int size : {11, 13, 16, 18})
        for (const char* text : {"18", "LEVEL UP", "Mana habis", "Terkunci"}) {
            engine::TextStyle st;
            st.font = {"", size};
            st.outline = WorldEffects::FLOAT_OUTLINE;
            const engine::Vec2 drawn = engine::TextPainter::block_size(fonts, st, {text});
            // Floats are kept apart by this box, not by the drawn glyphs. If the outlined text
            // were larger than its box, two floats could overlap on screen while their boxes
            // stayed clear.
            const engine::Rect box = WorldEffects::FloatText{{0, 0}, text, {1, 1, 1, 1}, size, 0}.box();
            EXPECT_GE(box.h, drawn.y) << text << " " << size;
            EXPECT_GE(box.w, drawn.x) << text << " " << size;
        }
}

}  // namespace
}  // namespace tavri
