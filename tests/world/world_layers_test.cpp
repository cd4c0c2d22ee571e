#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "world/world_effects.hpp"
#include "world/world_layers.hpp"

namespace tavri {
namespace {

using L = WorldLayers;

TEST(WorldLayersTest, PaintsARangeByLevelThenOrderAddedAndForgetsDroppedHandles) {
    L layers;
    std::string seen;
    auto mark = [&seen](char c) { return [&seen, c](engine::Canvas&, const engine::Rect&) { seen += c; }; };
    auto a = layers.add_painter(L::EFFECTS, mark('a'));
    auto b = layers.add_painter(L::OVER_GROUND, mark('b'));
    auto c = layers.add_painter(L::EFFECTS, mark('c'));
    auto d = layers.add_painter(L::QUEST_GUIDE, mark('d'));
    auto canvas = engine::Canvas::offscreen(8, 8);
    const engine::Rect view{0, 0, 8, 8};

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

}  // namespace
}  // namespace tavri
