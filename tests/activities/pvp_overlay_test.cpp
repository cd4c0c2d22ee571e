/*
 * Draws the zone overlay and the arena gate line into an offscreen canvas and checks single
 * pixels. The canvas covers the 14 by 5 cell strip at 64 px a cell, so cell x begins at pixel x *
 * 64. Most samples lie halfway down row 2, away from the odd cells in rows 0, 1 and 4.
 */
#include <gtest/gtest.h>

#include "engine/gfx/canvas.hpp"
#include "pvp_fixture.hpp"

namespace tavri {
namespace {

using test::PvpTest;

class PvpOverlayTest : public PvpTest {
protected:
    std::unique_ptr<engine::Canvas> canvas = engine::Canvas::offscreen(14 * 64, 5 * 64);
    // The switches go into the settings before start(), which hands them to Pvp. The canvas is
    // cleared to black, so a channel of 0 means nothing was drawn there.
    engine::Image drawn(bool border, bool tint) {
        engine::Json cfg = settings();
        cfg["show_safe_border"] = border;
        cfg["show_zone_overlay"] = tint;
        start(cfg);
        canvas->clear({0, 0, 0, 1});
        pvp->draw_overlay(*canvas, {0, 0, 14 * 64, 5 * 64});
        pvp->draw_arena_line(*canvas);
        return canvas->read_pixels();
    }
};

TEST_F(PvpOverlayTest, ZoneCellsAreTintedAndOutlinedWhereTheZoneChanges) {
    const engine::Image img = drawn(false, true);
    // Yellow is (1.0, 0.9, 0.3); a fifth of that on black, times 255, gives about 51, 46 and 15.
    const auto mid = img.get(4 * 64 + 32, 2 * 64 + 32);  // yellow, a fifth of its colour
    EXPECT_NEAR(mid.r, 51, 4);
    EXPECT_NEAR(mid.g, 46, 4);
    EXPECT_NEAR(mid.b, 15, 4);
    EXPECT_EQ(img.get(3 * 64 + 32, 2 * 64 + 32).r, 0);   // blue cells are not tinted
    EXPECT_EQ(img.get(1 * 64 + 32, 2 * 64 + 32).r, 0);   // nor the town
    const auto edge = img.get(6 * 64, 2 * 64 + 32);      // yellow | red
    EXPECT_GT(edge.r, 120);
    // Pixel 300 lies in cell 4, 20 px short of the edge to cell 5, which is yellow too.
    const auto inner = img.get(5 * 64 - 20, 2 * 64 + 32);  // inside the yellow band, no line
    EXPECT_LT(inner.r, 60);
    EXPECT_EQ(img.get(2 * 64 + 1, 2 * 64 + 32).g, 0);    // no town border asked for
    canvas->save_png(std::string(TAVRI_TEST_BIN_DIR) + "/pvp_overlay.png");
}

TEST_F(PvpOverlayTest, TheTownBorderRunsWhereSafeGroundMeetsOpenGround) {
    const engine::Image img = drawn(true, false);
    const auto line = img.get(3 * 64, 2 * 64 + 32);
    EXPECT_GT(line.g, 100);
    EXPECT_GT(line.g, line.b);
    EXPECT_EQ(img.get(1 * 64, 2 * 64 + 32).g, 0);  // between two town cells
    EXPECT_EQ(img.get(4 * 64 + 32, 2 * 64 + 32).r, 0);  // zones stay untinted
}

TEST_F(PvpOverlayTest, TheGateLineGlowsAtTheBottomOfTheGateCell) {
    const engine::Image img = drawn(false, false);
    const auto line = img.get(11 * 64 + 32, 64 - 4);
    EXPECT_GT(line.r, 200);
    EXPECT_EQ(img.get(11 * 64 + 32, 32).r, 0);
    EXPECT_EQ(img.get(10 * 64 + 32, 64 - 4).r, 0);
}

}  // namespace
}  // namespace tavri
