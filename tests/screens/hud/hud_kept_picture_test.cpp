#include <gtest/gtest.h>

#include <functional>

#include "engine/core/clock.hpp"
#include "engine/gfx/canvas.hpp"
#include "../hud_fixture.hpp"
#include "support/gl_window.hpp"
#include "world/weather.hpp"

namespace tavri::test {
namespace {

// The weather follows the time of day. Rain streaks drawn alike twice (the kept and the
// fresh draw come without a frame between) are filled once by the renderer and once from
// the canvas's kept shape, which may round a step or two apart, and overlapping streaks add
// those steps up. At a fixed moment in the snow, what the test compares is the panels'.
class KeptHudTest : public HudTest {
protected:
    void SetUp() override {
        clock.unix = 1'700'000'100 + 150;
        clock.engine = engine::clock().engine_seconds();
        engine::set_clock(&clock);
        HudTest::SetUp();
        ASSERT_NE(world->weather(), nullptr);
        ASSERT_EQ(world->weather()->current_phase(), "snow");
    }
    void TearDown() override { engine::set_clock(nullptr); }
    void shows_every_change(engine::Canvas& canvas);
    engine::FakeClock clock;
};

// The side panels are drawn from a kept picture; whatever changes in them shows in the
// next frame as if they were drawn anew: layout, money, bag content, the selection.
void KeptHudTest::shows_every_change(engine::Canvas& canvas) {
    const int64_t stone = item_with_slot("");
    ASSERT_GT(stone, 0);
    ASSERT_TRUE(land().keep_picture);
    auto draw = [&] {
        shell.draw(canvas);
        return canvas.read_pixels();
    };
    auto anew = [&] {
        land().keep_picture = false;
        const engine::Image img = draw();
        land().keep_picture = true;
        return img;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"as built", [] {}},
        {"money", [&] { land().update_money("9.9k", 77); }},
        {"bag content",
         [&] {
             inv().bag[4] = BagEntry{stone, 250, -1};
             land().refresh();
         }},
        {"selection",
         [&] {
             land().bag_sel = 4;
             land().refresh();
         }},
        {"window resized", [&] { shell.gui().set_screen_size({1024, 720}); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        frame();
        frame();
        for (int i = 0; i < 3; ++i) {
            const engine::Image kept = draw(), fresh = anew();
            int differ = 0;
            for (int y = 0; y < kept.height(); ++y)
                for (int x = 0; x < kept.width(); ++x) {
                    const engine::Pixel p = kept.get(x, y), q = fresh.get(x, y);
                    differ += std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2;
                }
            EXPECT_EQ(differ, 0) << "draw " << i;
        }
    }
}

TEST_F(KeptHudTest, KeptPanelsShowEveryChange) {
    auto canvas = engine::Canvas::offscreen(1280, 720);
    shows_every_change(*canvas);
}

// A window's renderer keeps the panels on a render target of its own.
TEST_F(KeptHudTest, KeptPanelsShowEveryChangeInAWindow) {
    auto win = gl_window(1280, 720);
    if (!win) GTEST_SKIP() << "no OpenGL without a display here";
    shows_every_change(win->canvas());
}

}  // namespace
}  // namespace tavri::test
