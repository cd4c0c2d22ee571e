#include <gtest/gtest.h>

#include <vector>

#include "activities/activity_set.hpp"
#include "activities/pvp.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/label.hpp"
#include "hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "world/map_view.hpp"

namespace tavri::test {
namespace {

// A player walking up to a door of the town, at the sizes players use, reads the door's
// sign: it stands over the door and, wherever the door's row shows, clear of the status
// frame, the zone label under it and the minimap (those once hid the shops' signs while
// the player walked up the street to them).
TEST_F(HudTest, DoorSignsStandClearOfThePanelsOverTheView) {
    MapView* view = world->view();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->signs().empty());
    const engine::Vec2 sizes[] = {{960, 540}, {1280, 720}, {1920, 1080}, {2340, 1080}};
    int moved = 0;
    for (const engine::Vec2 size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        shell.gui().set_screen_size(size);
        auto canvas = engine::Canvas::offscreen(int(size.x), int(size.y));
        for (const MapView::Sign& s : view->signs())
            for (int below = 0; below <= 6; ++below) {
                SCOPED_TRACE(testing::Message() << s.text << ", " << below << " rows below its door");
                world->movement().place({s.cell.x, s.cell.y + below});
                world->cam().target = world->movement().foot_position() + engine::Vec2{32, -32};
                world->cam().reset_smoothing();
                frame();
                shell.draw(*canvas);

                std::vector<engine::Rect> panels = {hud->status.frame->interface_rect()};
                if (ActivitySet* set = ActivitySet::of(*world); set && set->pvp && set->pvp->zone_label())
                    panels.push_back(set->pvp->zone_label()->interface_rect());
                if (const engine::Rect m = hud->screens().minimap().shown_rect(); !m.empty()) panels.push_back(m);
                auto on_screen = [&](const engine::Rect& r) {
                    const engine::Vec2 a = world->cam().world_to_screen(r.pos()), b = world->cam().world_to_screen(r.end());
                    return engine::Rect{a, b - a};
                };
                auto clear = [&](const engine::Rect& r) {
                    for (const engine::Rect& p : panels)
                        if (r.intersects(p)) return false;
                    return true;
                };

                const engine::Rect sign = view->sign_rect(s.cell);
                const float door_top = float(s.cell.y * World::T);
                EXPECT_LE(sign.y + sign.h, door_top) << "the sign left its door";
                moved += sign.y != float((s.cell.y - 2) * World::T) + MapView::SIGN_TOP;
                // Where even the lowest place over the door is hidden, the sign may be too.
                if (!clear(on_screen({sign.x, door_top - sign.h, sign.w, sign.h}))) continue;
                const engine::Rect seen = on_screen(sign);
                EXPECT_TRUE(clear(seen)) << "sign at " << seen.x << "," << seen.y;
            }
    }
    EXPECT_GT(moved, 0) << "no sign came under a panel: the walk shows nothing";
}

}  // namespace
}  // namespace tavri::test
