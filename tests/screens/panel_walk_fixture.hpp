#pragma once
// The head-up fixture with the player standing some rows below a cell of the town and the
// camera on it, and the panels laid over the top of the view then: what a label over the
// map must keep out from under; and the span between the side panels it must stay in.
#include <algorithm>
#include <cmath>
#include <initializer_list>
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
    // As long as a name may be (the labels over the map keep clear of it), and still one
    // per test.
    std::string character_name() const override { return HudTest::character_name().substr(0, 16); }
    // The sizes players use, from a small laptop to a phone held sideways.
    static constexpr engine::Vec2 SIZES[] = {{960, 540}, {1280, 720}, {1920, 1080}, {2340, 1080}};

    // Stands `below` rows under `c` and `left` columns left of it and draws a frame;
    // returns the panels (screen pixels) and keeps the open span in `open`.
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
        const engine::Vec2 screen = shell.gui().screen_size();
        float l = 0, r = screen.x;
        for (const engine::Rect& s : land().side_panels())
            s.x < screen.x / 2 ? l = std::max(l, s.end().x) : r = std::min(r, s.x);
        open = {l, 0, r - l, screen.y};
        return panels;
    }
    // The columns left of `c` the player stands for the middle of `c` to come to `x` on the
    // screen: the player's column is the camera's.
    int columns_left_for(engine::Cell c, float x, engine::Canvas& canvas) {
        stand_below(c, 0, canvas);
        const float tile = on_screen({0, 0, float(World::T), 1}).w;
        const float mid = on_screen({c.x * float(World::T), 0, float(World::T), 1}).center().x;
        return int(std::lround((x - mid) / tile));
    }
    // Where the player stands for `c` to come half a tile inside each side panel, and under
    // neither.
    std::vector<int> sideways(engine::Cell c, engine::Canvas& canvas) {
        stand_below(c, 0, canvas);
        const float tile = on_screen({0, 0, float(World::T), 1}).w;
        const engine::Rect o = open;
        return {0, columns_left_for(c, o.x + tile / 2, canvas), columns_left_for(c, o.end().x - tile / 2, canvas)};
    }
    // Where the player stands for a walk past `c`: one to seven rows below it, in its column
    // and with `c` half a tile inside either side panel; then right beside it (either side,
    // and the row above, straight and across), where the player's own name and bars meet
    // what stands over `c`.
    struct Spot {
        int left, below;
    };
    std::vector<Spot> walk(engine::Cell c, engine::Canvas& canvas) {
        std::vector<Spot> out;
        for (const int left : sideways(c, canvas))
            for (int below = 1; below <= 7; ++below) out.push_back({left, below});
        for (const Spot s : std::initializer_list<Spot>{{1, 0}, {-1, 0}, {0, -1}, {1, -1}, {-1, -1}}) out.push_back(s);
        return out;
    }
    // Off the player's own name, level and bars (map pixels).
    bool off_own_labels(const engine::Rect& r) const {
        const engine::Rect own = world->own_labels_rect();
        EXPECT_FALSE(own.empty()) << "the player's labels are not drawn";
        return !own.intersects(r);
    }
    // Whether a label like `r` (map pixels), at its own left, has a top from `from` down to
    // `lowest` under none of `panels` and off the player's own labels: where it has none it
    // may be hidden, but not lie on the player's labels.
    bool has_clear_top(const std::vector<engine::Rect>& panels, const engine::Rect& r, float from, float lowest) const {
        const engine::Rect own = world->own_labels_rect();
        for (float top = from; top <= lowest; top += 1) {
            const engine::Rect at{r.x, top, r.w, r.h};
            if (clear_of(panels, on_screen(at)) && !own.intersects(at)) return true;
        }
        return false;
    }
    // Drawn where the side panels leave the view open, when what it stands over is.
    bool inside_open(const engine::Rect& r, float over_x) const {
        if (over_x < open.x || over_x > open.end().x) return true;
        return r.x >= open.x && r.end().x <= open.end().x;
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

    engine::Rect open;
};

}  // namespace tavri::test
