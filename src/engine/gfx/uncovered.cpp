/*
 * Starts from the whole area and cuts every remaining piece by each cover in turn, so what is left
 * at the end touches none.
 */
#include "engine/gfx/uncovered.hpp"

namespace engine {

std::vector<Rect> uncovered(const Rect& area, const std::vector<Rect>& covers) {
    std::vector<Rect> parts;
    if (!area.empty()) parts.push_back(area);
    for (const Rect& c : covers) {
        if (c.empty()) continue;
        std::vector<Rect> next;
        for (const Rect& p : parts) {
            const Rect o = p.intersect(c);
            if (o.empty()) {
                next.push_back(p);
                continue;
            }
            // Bands above and below the cover, then what is left and right of it between.
            const Rect pieces[] = {{p.x, p.y, p.w, o.y - p.y},
                                   {p.x, o.y + o.h, p.w, p.y + p.h - (o.y + o.h)},
                                   {p.x, o.y, o.x - p.x, o.h},
                                   {o.x + o.w, o.y, p.x + p.w - (o.x + o.w), o.h}};
            // An area 10 by 10 with a 4 by 4 cover at (2, 3) leaves 10x3 above, 10x3 below, 2x4
            // left and 4x4 right.
            for (const Rect& q : pieces)
                if (!q.empty()) next.push_back(q);
        }
        parts = std::move(next);
    }
    return parts;
}

}  // namespace engine
