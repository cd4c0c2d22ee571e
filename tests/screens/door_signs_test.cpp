#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "panel_walk_fixture.hpp"
#include "world/map_view.hpp"

namespace tavri::test {
namespace {

// A player walking up to a door of the town, at the sizes players use, reads the door's
// sign: it stands over the door and, wherever the door's row shows, clear of the status
// frame, the zone label under it, the minimap and the tabs under it (those once hid the
// shops' signs while the player walked up the street to them, or past them on the left),
// and between the side panels when the door stands just inside one of them.
TEST_F(PanelWalkTest, DoorSignsStandClearOfThePanelsOverTheView) {
    MapView* view = world->view();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->signs().empty());
    int moved = 0, sideways = 0;
    for (const engine::Vec2 size : SIZES) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        shell.gui().set_screen_size(size);
        auto canvas = engine::Canvas::offscreen(int(size.x), int(size.y));
        // How many columns left of a door the player stands for its sign to come under the
        // minimap's tab.
        const MapView::Sign& first = view->signs().front();
        stand_below(first.cell, 0, *canvas);
        const float tile = on_screen({0, 0, float(World::T), 1}).w;
        const float sign_x = on_screen(view->sign_rect(first.cell)).center().x;
        const int under_tab = int(std::lround((land().minimap_tab().interface_rect().center().x - sign_x) / tile));
        for (const MapView::Sign& s : view->signs()) {
            std::vector<int> lefts = PanelWalkTest::sideways(s.cell, *canvas);
            lefts.push_back(under_tab);
            for (const int left : lefts)
                for (int below = 0; below <= 6; ++below) {
                    SCOPED_TRACE(testing::Message() << s.text << ", " << below << " rows below its door and " << left
                                                    << " columns left");
                    const std::vector<engine::Rect> panels = stand_below(s.cell, below, *canvas, left);
                    auto clear = [&](const engine::Rect& r) { return clear_of(panels, r); };

                    const engine::Rect sign = view->sign_rect(s.cell);
                    const float door_top = float(s.cell.y * World::T);
                    EXPECT_LE(sign.y + sign.h, door_top) << "the sign left its door";
                    moved += sign.y != float((s.cell.y - 2) * World::T) + MapView::SIGN_TOP;
                    sideways += sign.x != float((s.cell.x - 1) * World::T);
                    const engine::Rect seen = on_screen(sign);
                    const float door_mid = on_screen({s.cell.x * float(World::T), 0, float(World::T), 1}).center().x;
                    EXPECT_TRUE(inside_open(seen, door_mid))
                        << "sign cut sideways at " << seen.x << ".." << seen.end().x << ", open " << open.x << ".." << open.end().x;
                    EXPECT_TRUE(off_own_labels(sign)) << "the sign lies on the player's own labels";
                    // Where even the lowest place over the door is hidden, the sign may be too.
                    if (!clear(on_screen({sign.x, door_top - sign.h, sign.w, sign.h}))) continue;
                    // ... or where the player's own labels leave it no clear place.
                    const float spot = float((s.cell.y - 2) * World::T) + MapView::SIGN_TOP;
                    if (!has_clear_top(panels, sign, spot, door_top - sign.h)) continue;
                    EXPECT_TRUE(clear(seen)) << "sign at " << seen.x << "," << seen.y;
                }
        }
    }
    EXPECT_GT(moved, 0) << "no sign came under a panel: the walk shows nothing";
    EXPECT_GT(sideways, 0) << "no sign came under a side panel: the walk shows nothing";
}

}  // namespace
}  // namespace tavri::test
