#pragma once
// The head-up fixture with the player standing some rows below a cell of the town and the
// camera on it, and the panels laid over the top of the view then: what a label over the
// map must keep out from under.
#include <vector>

#include "activities/activity_set.hpp"
#include "activities/pvp.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/label.hpp"
#include "hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/hud_tab.hpp"

namespace tavri::test {

class PanelWalkTest : public HudTest {
protected:
    // The sizes players use, from a small laptop to a phone held sideways.
    static constexpr engine::Vec2 SIZES[] = {{960, 540}, {1280, 720}, {1920, 1080}, {2340, 1080}};

    // Stands `below` rows under `c` and `left` columns left of it and draws a frame;
    // returns the panels (screen pixels).
    std::vector<engine::Rect> stand_below(engine::Cell c, int below, engine::Canvas& canvas, int left = 0) {
        world->movement().place({c.x - left, c.y + below});
        world->cam().target = world->movement().foot_position() + engine::Vec2{32, -32};
        world->cam().reset_smoothing();
        frame();
        shell.draw(canvas);
        std::vector<engine::Rect> panels = {hud->status.frame->interface_rect()};
        if (ActivitySet* set = ActivitySet::of(*world); set && set->pvp && set->pvp->zone_label())
            panels.push_back(set->pvp->zone_label()->interface_rect());
        if (const engine::Rect m = hud->screens().minimap().shown_rect(); !m.empty()) panels.push_back(m);
        for (const HudTab* tab : {&land().minimap_tab(), &land().quest_tab()})
            if (tab->is_visible_in_tree()) panels.push_back(tab->interface_rect());
        return panels;
    }
    // A rectangle of the map where the camera shows it.
    engine::Rect on_screen(const engine::Rect& r) const {
        const engine::Vec2 a = world->cam().world_to_screen(r.pos()), b = world->cam().world_to_screen(r.end());
        return {a, b - a};
    }
    static bool clear_of(const std::vector<engine::Rect>& panels, const engine::Rect& r) {
        for (const engine::Rect& p : panels)
            if (r.intersects(p)) return false;
        return true;
    }
};

}  // namespace tavri::test
