#include "world/tile_chunk.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

namespace {
bool touches(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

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
    blocks_.clear();
}

TileChunk::Fill TileChunk::fill_of(const engine::Rect& area) const {
    // The area cut along every edge of an opaque item into cells; solid when each cell
    // lies under one of them.
    std::vector<const Item*> opaque;
    std::vector<float> xs{area.x, area.x + area.w}, ys{area.y, area.y + area.h};
    bool any = false;
    for (const auto& it : items_) {
        if (!it.tex || !touches({it.pos.x, it.pos.y, it.size.x, it.size.y}, area)) continue;
        any = true;
        if (!it.tex->opaque() || it.size != it.tex->size()) continue;
        opaque.push_back(&it);
        xs.push_back(it.pos.x), xs.push_back(it.pos.x + it.size.x);
        ys.push_back(it.pos.y), ys.push_back(it.pos.y + it.size.y);
    }
    if (!any) return Fill::empty;
    auto cut = [](std::vector<float>& v, float lo, float hi) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        v.erase(std::remove_if(v.begin(), v.end(), [&](float e) { return e < lo || e > hi; }), v.end());
    };
    cut(xs, area.x, area.x + area.w);
    cut(ys, area.y, area.y + area.h);
    const size_t nx = xs.size() - 1, ny = ys.size() - 1;
    std::vector<char> under(nx * ny, 0);
    auto index = [](const std::vector<float>& v, float e) { return size_t(std::lower_bound(v.begin(), v.end(), e) - v.begin()); };
    for (const Item* it : opaque) {
        const size_t x0 = index(xs, it->pos.x), x1 = std::min(nx, index(xs, it->pos.x + it->size.x));
        const size_t y0 = index(ys, it->pos.y), y1 = std::min(ny, index(ys, it->pos.y + it->size.y));
        for (size_t y = y0; y < y1; ++y)
            for (size_t x = x0; x < x1; ++x) under[y * nx + x] = 1;
    }
    return std::all_of(under.begin(), under.end(), [](char c) { return c != 0; }) ? Fill::solid : Fill::mixed;
}

bool TileChunk::solid() const { return !items_.empty() && fill_of(extent_) == Fill::solid; }

const std::vector<TileChunk::Block>& TileChunk::blocks() const {
    if (!blocks_.empty() || items_.empty()) return blocks_;
    const float x1 = extent_.x + extent_.w, y1 = extent_.y + extent_.h;
    for (float y = extent_.y; y < y1; y += BLOCK)
        for (float x = extent_.x; x < x1; x += BLOCK) {
            const engine::Rect area{x, y, std::min(BLOCK, x1 - x), std::min(BLOCK, y1 - y)};
            blocks_.push_back({area, fill_of(area)});
        }
    return blocks_;
}

void TileChunk::draw_items(engine::Canvas& canvas, engine::Vec2 origin) const {
    for (const auto& it : items_) {
        if (!it.tex) continue;
        engine::DrawOptions o;
        o.flip_h = it.mirrored;
        canvas.draw_rect(it.tex, {it.pos.x - origin.x, it.pos.y - origin.y, it.size.x, it.size.y}, o);
    }
}

void TileChunk::draw(engine::Canvas& canvas, const engine::Rect& view) {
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
            cache_ = canvas.settle(cache_);
        }
    }
    if (!cache_) {
        draw_items(canvas, {0, 0});
        return;
    }
    for (const Block& b : blocks()) {
        if (b.fill == Fill::empty || !touches(b.area, view)) continue;
        engine::DrawOptions o;
        o.blend = b.fill != Fill::solid;
        canvas.draw_sub(cache_, {b.area.x - extent_.x, b.area.y - extent_.y, b.area.w, b.area.h}, b.area, o);
    }
}

}  // namespace tavri
