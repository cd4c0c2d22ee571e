/*
 * Stores drawing commands with their sorting keys, then sorts and runs them in one pass, each
 * layer under its own transform. Nothing reaches the canvas before flush, so whatever a command
 * refers to must still be alive then.
 */
#include "engine/gfx/draw_list.hpp"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace engine {

void DrawList::add(int layer, Command cmd) { items_.push_back({layer, -1, 0.f, items_.size(), std::move(cmd)}); }

void DrawList::add_sorted(int layer, int group, float foot_y, Command cmd) {
    items_.push_back({layer, group < 0 ? 0 : group, foot_y, items_.size(), std::move(cmd)});
}

void DrawList::flush(Canvas& canvas) {
    // Where each (layer, group) first appeared fixes the group's place in its layer.
    std::map<std::pair<int, int>, size_t> first;
    for (const Item& it : items_)
        if (it.group >= 0) first.try_emplace({it.layer, it.group}, it.seq);
    auto place = [&](const Item& it) { return it.group < 0 ? it.seq : first[{it.layer, it.group}]; };
    std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
        // Ungrouped seq 0 and 2 with a group's seq 1 (y 9) and seq 3 (y 5) draw as 0, 3, 1, 2.
        return std::make_tuple(a.layer, place(a), a.group < 0 ? 0.f : a.y, a.seq) <
               std::make_tuple(b.layer, place(b), b.group < 0 ? 0.f : b.y, b.seq);
    });
    int current = 0;
    bool pushed = false;
    for (Item& it : items_) {
        if (!pushed || it.layer != current) {
            if (pushed) canvas.pop_transform();
            auto t = transforms_.find(it.layer);
            canvas.push_transform(t == transforms_.end() ? Transform2D{} : t->second);
            pushed = true;
            current = it.layer;
        }
        it.cmd(canvas);
    }
    if (pushed) canvas.pop_transform();
    items_.clear();
}

}  // namespace engine
