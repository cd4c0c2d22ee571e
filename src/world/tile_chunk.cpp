#include "world/tile_chunk.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

void TileChunk::add(Item item) {
    const engine::Rect r{item.pos.x, item.pos.y, item.size.x, item.size.y};
    if (items_.empty()) {
        extent_ = r;
    } else {
        const float x0 = std::min(extent_.x, r.x), y0 = std::min(extent_.y, r.y);
        const float x1 = std::max(extent_.x + extent_.w, r.x + r.w), y1 = std::max(extent_.y + extent_.h, r.y + r.h);
        extent_ = {x0, y0, x1 - x0, y1 - y0};
    }
    items_.push_back(std::move(item));
    cache_.reset();
}

void TileChunk::draw_items(engine::Canvas& canvas, engine::Vec2 origin) const {
    for (const auto& it : items_) {
        if (!it.tex) continue;
        engine::DrawOptions o;
        o.flip_h = it.mirrored;
        canvas.draw_rect(it.tex, {it.pos.x - origin.x, it.pos.y - origin.y, it.size.x, it.size.y}, o);
    }
}

void TileChunk::draw(engine::Canvas& canvas) {
    if (items_.empty()) return;
    if (!cache_ || cache_canvas_ != &canvas) {
        const int w = int(std::ceil(extent_.w)), h = int(std::ceil(extent_.h));
        cache_ = canvas.make_target(std::max(1, w), std::max(1, h));
        cache_canvas_ = &canvas;
        if (cache_) {
            canvas.set_target(cache_);
            canvas.clear({0, 0, 0, 0});
            draw_items(canvas, {extent_.x, extent_.y});
            canvas.set_target(nullptr);
        }
    }
    if (cache_)
        canvas.draw_rect(cache_, extent_);
    else
        draw_items(canvas, {0, 0});
}

}  // namespace tavri
