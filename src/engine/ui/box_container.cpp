/*
 * Lays out visible children along one axis and reports the room they need. arrange() first sums
 * the minimum sizes, spacing and stretch ratios, then places each child, sharing the surplus among
 * those that expand. If their ratios sum to 0, align shifts the whole group instead.
 */
#include "engine/ui/box_container.hpp"

#include <algorithm>

namespace engine {

BoxContainer::BoxContainer(bool v, float sep) : vertical(v), separation(sep) { mouse_filter = MouseFilter::pass; }

Vec2 BoxContainer::content_minimum_size() const {
    float along = 0, across = 0;
    int n = 0;
    for (auto& c : children()) {
        if (!c->visible) continue;
        Vec2 m = c->minimum_size();
        along += vertical ? m.y : m.x;
        across = std::max(across, vertical ? m.x : m.y);
        ++n;
    }
    // Without visible children n - 1 is -1, which would make the size negative.
    along += spacing() * float(std::max(0, n - 1));
    return vertical ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::arrange() {
    std::vector<Control*> kids;
    for (auto& c : children())
        if (c->visible) kids.push_back(c.get());
    if (kids.empty()) return;
    float total = vertical ? size().y : size().x;
    float cross = vertical ? size().x : size().y;
    float used = spacing() * float(kids.size() - 1), ratio = 0;
    for (Control* c : kids) {
        Vec2 m = c->minimum_size();
        used += vertical ? m.y : m.x;
        if (vertical ? c->expand_v : c->expand_h) ratio += c->stretch_ratio;
    }
    // When room is short this stays 0, so children keep their minimum size and run past the end.
    float extra = std::max(0.f, total - used);
    float pos = 0;
    if (ratio == 0) pos = align == Align::center ? extra / 2 : align == Align::end ? extra : 0;
    for (Control* c : kids) {
        Vec2 m = c->minimum_size();
        float len = vertical ? m.y : m.x;
        // With total 304, spacing 4 and two minimums of 50, extra is 200; ratios 1 and 3 give
        // lengths 100 and 200.
        if (ratio > 0 && (vertical ? c->expand_v : c->expand_h)) len += extra * c->stretch_ratio / ratio;
        bool fill = vertical ? c->fill_h : c->fill_v;
        float cm = vertical ? m.x : m.y;
        float clen = fill ? cross : cm;
        float cpos = fill ? 0 : (cross - cm) / 2;
        // Whole pixels: no blurred edges between neighbours.
        float p0 = std::round(pos), p1 = std::round(pos + len);
        c->set_rect(vertical ? Rect{cpos, p0, clen, p1 - p0} : Rect{p0, cpos, p1 - p0, clen});
        // pos itself stays unrounded, so rounding errors do not add up along the line.
        pos += len + spacing();
    }
}

}  // namespace engine
