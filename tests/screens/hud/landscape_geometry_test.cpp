/*
 * Checks the landscape head-up display's layout as plain arithmetic, without a window or a
 * character. Three tests fill a LandscapeInput, pass it to compute and compare the result, one
 * against numbers worked by hand and two against relations between the fields. The last test
 * covers insets, which turns a safe area in window pixels into margins in head-up units. The tests
 * share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <optional>

#include "screens/hud/landscape_geometry.hpp"

namespace tavri::test {
namespace {

using G = LandscapeGeometry;

// One window per row and the numbers worked out by hand for it; unset numbers are not
// checked on that row.
struct LayoutCase {
    const char* name;
    engine::Vec2 window;
    bool dpad = true;
    float inset_l = 0;
    std::optional<float> s = {}, gap = {}, edge = {}, gw = {}, panel_w = {}, bar = {}, minimap_scale = {},
                         grid_top = {}, left_x = {}, left_w = {};
    std::optional<engine::Rect> status = {}, buff = {}, chat = {};
    std::optional<float> below_status_y = {};
    std::optional<engine::Vec2> minimap_pos = {};
};

// The numbers of a row depend on each other. At 1280x720 gw is three cells and two gaps, 3 *
// 51.696 + 2 * 4.56 = 164.208, and panel_w adds an edge on both sides, 164.208 + 2 * 12.48 =
// 189.168.
const LayoutCase CASES[] = {
    {.name = "1280x720",
     .window = {1280, 720},
     .s = 51.696f, .gap = 4.56f, .edge = 12.48f, .gw = 164.208f, .panel_w = 189.168f, .bar = 1.344f,
     .minimap_scale = 0.22f * 480 / 126, .grid_top = 135.624f,
     .status = engine::Rect{198.288f, 6.84f, 221.76f, 83.328f},
     .buff = engine::Rect{198.288f, 126.728f, 221.76f, 40},
     .chat = engine::Rect{201.648f, 321.16f, 420, 152},
     .below_status_y = 94.728f, .minimap_pos = engine::Vec2{531.40f, 6.84f}},
    {.name = "1280x720 pad off", .window = {1280, 720}, .dpad = false, .grid_top = 248.136f},
    {.name = "1024x768 fitted",
     .window = {1024, 768},
     .s = 46.64f, .panel_w = 170.667f, .bar = 1.2126f, .minimap_scale = 0.7561f},
    {.name = "640x480 minimap floor", .window = {640, 480}, .minimap_scale = 0.5f},
    // A cut-out of 30 units on the left: the left panel grows by it, the chat shrinks.
    {.name = "1280x720 left inset",
     .window = {1280, 720}, .inset_l = 30,
     .left_x = 42.48f, .left_w = 219.168f,
     .status = engine::Rect{228.288f, 6.84f, 221.76f, 83.328f},
     .chat = engine::Rect{231.648f, 321.16f, 420, 152},
     .minimap_pos = engine::Vec2{531.40f, 6.84f}},
};

constexpr float EPS = 0.01f;

void expect_rect(const engine::Rect& got, const engine::Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, EPS) << what;
    EXPECT_NEAR(got.y, want.y, EPS) << what;
    EXPECT_NEAR(got.w, want.w, EPS) << what;
    EXPECT_NEAR(got.h, want.h, EPS) << what;
}

TEST(LandscapeGeometry, WorkedWindows) {
    for (const LayoutCase& c : CASES) {
        SCOPED_TRACE(c.name);
        LandscapeInput in;
        // One head-up unit is 1.5 window pixels, so 1280x720 becomes 853.333 x 480.
        in.vs = c.window / 1.5f;
        in.dpad_on = c.dpad;
        in.inset_l = c.inset_l;
        const G g = G::compute(in);
        auto near = [&](std::optional<float> want, float got, const char* what) {
            if (want) {
                // The tolerance is a thousandth of the wanted value but at least 0.001: 164.208
                // may be off by 0.164, a scale of 0.5 by 0.001.
                EXPECT_NEAR(got, *want, 0.001f * std::max(1.f, std::abs(*want))) << what;
            }
        };
        near(c.s, g.s, "s");
        near(c.gap, g.gap, "gap");
        near(c.edge, g.edge, "edge");
        near(c.gw, g.gw, "gw");
        near(c.panel_w, g.panel_w, "panel_w");
        near(c.bar, g.bar, "bar");
        near(c.minimap_scale, g.minimap_scale, "minimap_scale");
        near(c.grid_top, g.grid_top, "grid_top");
        near(c.left_x, g.left_x, "left_x");
        near(c.left_w, g.left_w, "left_w");
        near(c.below_status_y, g.below_status_y, "below_status_y");
        if (c.status) {
            expect_rect(g.status_rect, *c.status, "status_rect");
        }
        if (c.buff) {
            expect_rect(g.buff_rect, *c.buff, "buff_rect");
        }
        if (c.chat) {
            expect_rect(g.chat_rect, *c.chat, "chat_rect");
        }
        if (c.minimap_pos) {
            EXPECT_NEAR(g.minimap_pos.x, c.minimap_pos->x, EPS);
            EXPECT_NEAR(g.minimap_pos.y, c.minimap_pos->y, EPS);
        }
        EXPECT_FLOAT_EQ(g.bar_x, g.bar);
    }
}

TEST(LandscapeGeometry, FittedPanelIsExactlyAQuarterAndSixRowsOfFullBagCellsFit) {
    for (engine::Vec2 w : {engine::Vec2{1024, 768}, {640, 480}, {800, 600}, {1280, 720}, {1920, 1080}}) {
        LandscapeInput in;
        in.vs = w / 1.5f;
        const G g = G::compute(in);
        // At 1024x768 the limit is 682.667 / 4 = 170.667, the panel_w of the fitted row in the
        // table.
        EXPECT_LE(g.panel_w, in.vs.x / 4 + 1e-3f);
        // Stops on a wrong count, because front() and back() below need a list that is not empty.
        ASSERT_EQ(g.bag_cells.size(), 18u);
        EXPECT_FLOAT_EQ(g.bag_cell, g.s);
        // Bottom row one gap above the button row; first row inside the padding.
        EXPECT_NEAR(g.bag_cells.back().y + g.bag_cell + g.gap, g.menu_cell.y, EPS);
        EXPECT_GE(g.bag_cells.front().y, g.vpad - EPS);
    }
}

TEST(LandscapeGeometry, SwitchingThePadMovesTheGridAndWeightLineByGwLessACell) {
    LandscapeInput in;
    in.vs = {853.333f, 480};
    const G on = G::compute(in);
    in.dpad_on = false;
    const G off = G::compute(in);
    // At this size the grid moves down by 164.208 - 51.696 = 112.512, from 135.624 to the 248.136
    // of the table's row with the pad off.
    EXPECT_NEAR(off.grid_top - on.grid_top, on.gw - on.s, EPS);
    EXPECT_NEAR(off.weight_pos.y - on.weight_pos.y, on.gw - on.s, EPS);
    EXPECT_TRUE(off.dpad_rect.w == 0);
    expect_rect(on.equip_cell("cape"), {on.left_x + on.s + on.gap, on.grid_top + on.s + on.gap, on.s, on.s}, "cape");
}

TEST(LandscapeGeometry, SafeAreaBecomesHeadUpInsets) {
    // The safe area ends at 90 + 2250 = 2340 of 2400 pixels, which leaves 60 on the right. Scaled
    // by 1600 / 2400, the margins of 90 and 60 become 60 and 40.
    const auto in = G::insets(2400, {90, 0, 2250, 1080}, 1600);
    EXPECT_FLOAT_EQ(in.left, 60);
    EXPECT_FLOAT_EQ(in.right, 40);
    // A window width of zero gives no inset, where the plain formula would divide by zero.
    const auto none = G::insets(0, {90, 0, 2250, 1080}, 1600);
    EXPECT_EQ(none.left, 0);
    // An empty safe area counts as no cut-out; taken literally it would make the right inset the
    // whole 1600.
    EXPECT_EQ(G::insets(2400, {0, 0, 0, 0}, 1600).right, 0);
}

}  // namespace
}  // namespace tavri::test
