#pragma once
// The part of the view the head-up display leaves open for labels over the map: the panels
// laid over its top and the span between the side panels; and the player's own name, level
// and bars, which no other label covers. Every label (door and land signs, names, the
// guide's label, the land banner) is placed by one rule so none hides under them.
#include <vector>

#include "engine/gfx/geometry.hpp"

namespace tavri {

struct LabelRoom {
    static constexpr float GAP = 2;

    std::vector<engine::Rect> panels;  // over the top of the view
    engine::Rect open;                 // empty: no side panels to keep inside
    engine::Rect player;               // empty: no player's labels drawn

    // `box` pushed sideways into `open`, no further than needed (left-aligned when wider) and
    // never so far that it leaves the point under its middle, then slid down out from under
    // the panels to GAP below them, its top never past `lowest`. Where it then lies on the
    // player's labels it stacks over them, or under them when over them is under a panel and
    // `lowest` lets it.
    engine::Rect place(engine::Rect box, float lowest) const;
    // Under no panel, off the player's labels and, when there is an open span, inside it.
    bool clear(const engine::Rect& r) const;
    // How much of `r` (area) lies under the panels or beyond the open span: what is lost of
    // a label that cannot stand clear.
    float hidden(const engine::Rect& r) const;
    // The same room in other units: each rectangle mapped through `to` (a point map that
    // keeps axes, like a camera).
    template <class Map>
    LabelRoom mapped(Map&& to) const {
        auto rect = [&](const engine::Rect& r) {
            const engine::Vec2 a = to(r.pos()), b = to(r.end());
            return engine::Rect{a, b - a};
        };
        LabelRoom out;
        for (const engine::Rect& p : panels) out.panels.push_back(rect(p));
        if (!open.empty()) out.open = rect(open);
        if (!player.empty()) out.player = rect(player);
        return out;
    }

private:
    bool under_panel(const engine::Rect& r) const;
};

}  // namespace tavri
