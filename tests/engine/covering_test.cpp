/*
 * Checks two answers about what hides what: the parts of a view left open by covering rectangles,
 * and the part of a nine-patch panel that nothing shows through. The first is settled by areas and
 * overlaps alone. The second is settled by drawing the same panel over two backgrounds and
 * comparing pixels, then by spoiling one condition at a time and expecting an empty rectangle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/uncovered.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/nine_patch_panel.hpp"

using namespace engine;

namespace {

// Overlapping rectangles count twice here, so the sum is the covered area only if they are
// disjoint, which the test checks separately.
float area(const std::vector<Rect>& rs) {
    float a = 0;
    for (const Rect& r : rs) a += r.w * r.h;
    return a;
}

TEST(Uncovered, PartsLeftOpenTileWhatNoCoverHides) {
    const Rect view{0, 0, 100, 60};
    // In the overlapping case the covers hide 3600 + 1800 - 600 = 4800 of the 6000, which leaves
    // 40 x 30.
    struct Case {
        const char* what;
        std::vector<Rect> covers;
        float open;  // area left
    } cases[] = {
        {"nothing covers", {}, 6000},
        {"a cover off the view", {{200, 0, 10, 10}}, 6000},
        {"two side panels leave three columns", {{5, 0, 20, 60}, {75, 0, 20, 60}}, 6000 - 2 * 1200},
        {"a hole in the middle leaves a frame", {{40, 20, 20, 20}}, 6000 - 400},
        {"overlapping covers count once", {{0, 0, 60, 60}, {40, 0, 60, 30}}, 40 * 30},
        {"a cover past the edge is cut at the view", {{-10, -10, 30, 30}}, 6000 - 400},
        {"everything covered", {{-1, -1, 200, 200}}, 0},
        {"an empty cover is none", {{10, 10, 0, 30}}, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Rect> parts = uncovered(view, c.covers);
        // The right area could still lie in the wrong places; together with the checks below it
        // means that the parts fill the open region exactly.
        EXPECT_FLOAT_EQ(area(parts), c.open);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_FALSE(parts[i].empty());
            // Inside the view, clear of every cover, and of each other.
            EXPECT_EQ(parts[i].intersect(view), parts[i]);
            for (const Rect& cover : c.covers) EXPECT_FALSE(parts[i].intersects(cover));
            for (size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(parts[i].intersects(parts[j]));
        }
    }
}

// A framed picture: opaque but for rounded-off corners of `corner` clear pixels.
Image frame_picture(int side, int corner, uint8_t middle_alpha) {
    Image img(side, side, {200, 150, 90, 255});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distances to the nearest side, so one test cuts all four corners: with corner 5, row
            // 0 loses 5 pixels at each end and row 4 loses one.
            const int cx = std::min(x, side - 1 - x), cy = std::min(y, side - 1 - y);
            if (cx + cy < corner) img.set(x, y, {0, 0, 0, 0});
            if (x == side / 2) img.set(x, y, {200, 150, 90, middle_alpha});
        }
    return img;
}

// The pixels of the panel drawn over a plain background of colour `under`.
Image drawn_over(GuiRoot& root, Pixel under) {
    auto canvas = Canvas::offscreen(120, 90);
    canvas->clear(Color{under.r / 255.f, under.g / 255.f, under.b / 255.f, 1});
    root.layout();
    root.draw(*canvas);
    return canvas->read_pixels();
}

TEST(NinePatchPanel, OpaqueRectHidesWhateverLiesUnder) {
    GuiRoot root{{120, 90}};
    auto* holder = root.top().add<Control>();
    holder->scale = 1.5f;
    auto* panel = holder->add<NinePatchPanel>(Texture::from_image(frame_picture(24, 5, 255), Filter::linear), Margins{8});
    panel->set_rect({3, 2, 60, 50});
    const Rect r = panel->opaque_rect();
    ASSERT_FALSE(r.empty());
    // Between the cuts, a unit in, from top to bottom.
    EXPECT_EQ(r, (Rect{12, 2, 42, 50}));

    // A pixel that is the same over red and over blue lets nothing of the background through.
    const Image red = drawn_over(root, {255, 0, 0, 255}), blue = drawn_over(root, {0, 0, 255, 255});
    const float k = panel->global_scale();
    int inside = 0, corners_show = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            // The rectangles are in units before scaling, so pixel centres are divided by the
            // scale: at 1.5 the left edge 12 falls on pixel 18.
            const Vec2 c{(x + 0.5f) / k, (y + 0.5f) / k};
            if (r.contains(c)) {
                ++inside;
                ASSERT_EQ(red.get(x, y), blue.get(x, y)) << x << "," << y;
            } else if (panel->global_rect().contains(c)) {
                corners_show += red.get(x, y) != blue.get(x, y);
            }
        }
    EXPECT_GT(inside, 0);
    EXPECT_GT(corners_show, 0);  // the rounded corners are outside it: they let the background through

    // In the last case the cuts are at 3 and the corners reach 5, so the clear pixel (3, 0) falls
    // into the stretched top piece.
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a translucent line between the cuts",
         [&] { panel->texture = Texture::from_image(frame_picture(24, 5, 250), Filter::linear); }},
        {"faded", [&] { panel->modulate.a = 0.95f; }},
        {"hidden with its parent", [&] { holder->visible = false; }},
        {"no centre drawn", [&] { panel->draw_center = false; }},
        {"cuts inside the rounded corners", [&] { panel->slice = Margins{3}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case replaces the texture, so it is kept here. Undoing the changes and finding
        // the rectangle again shows that the case alone emptied it.
        const TextureRef tex = panel->texture;
        c.change();
        EXPECT_TRUE(panel->opaque_rect().empty());
        panel->texture = tex, panel->modulate.a = 1, holder->visible = true, panel->draw_center = true;
        panel->slice = Margins{8};
        EXPECT_FALSE(panel->opaque_rect().empty());
    }
}

}  // namespace
