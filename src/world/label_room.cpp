#include "world/label_room.hpp"

#include <algorithm>

namespace tavri {

engine::Rect LabelRoom::place(engine::Rect box, float lowest) const {
    // Never past the point it stands over: a label of something hidden beyond a side panel
    // stays with it.
    if (!open.empty())
        box.x = std::clamp(std::max(open.x + GAP, std::min(box.x, open.end().x - GAP - box.w)), box.x - box.w / 2,
                           box.x + box.w / 2);
    // Every step goes down, and it stops at the lowest place.
    for (bool moved = true; moved && box.y < lowest;) {
        moved = false;
        for (const engine::Rect& k : panels)
            if (k.intersects(box)) {
                box.y = std::min(lowest, k.y + k.h + GAP);
                moved = true;
            }
    }
    // The player always reads its own name and bars; a label hidden under a panel is the
    // lesser harm, as where its place under the panels is too low.
    if (!player.empty() && player.intersects(box)) {
        engine::Rect over = box, under = box;
        over.y = player.y - GAP - box.h;
        under.y = player.end().y + GAP;
        box = under_panel(over) && under.y <= lowest && !under_panel(under) ? under : over;
    }
    return box;
}

bool LabelRoom::under_panel(const engine::Rect& r) const {
    return std::any_of(panels.begin(), panels.end(), [&](const engine::Rect& p) { return p.intersects(r); });
}

bool LabelRoom::clear(const engine::Rect& r) const {
    if (!open.empty() && (r.x < open.x || r.end().x > open.end().x)) return false;
    return !under_panel(r) && !(!player.empty() && player.intersects(r));
}

float LabelRoom::hidden(const engine::Rect& r) const {
    float lost = 0;
    for (const engine::Rect& p : panels) {
        const engine::Rect i = r.intersect(p);
        lost += i.w * i.h;
    }
    if (!open.empty()) {
        const engine::Rect i = r.intersect(open);
        lost += r.w * r.h - i.w * i.h;
    }
    return lost;
}

}  // namespace tavri
