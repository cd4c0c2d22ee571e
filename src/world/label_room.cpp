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
    return box;
}

bool LabelRoom::clear(const engine::Rect& r) const {
    if (!open.empty() && (r.x < open.x || r.end().x > open.end().x)) return false;
    return std::none_of(panels.begin(), panels.end(), [&](const engine::Rect& p) { return p.intersects(r); });
}

}  // namespace tavri
