/*
 * Renders a chunk's tiles once into an off-screen picture and then blits that picture block by
 * block, each block classed by how its tiles cover it. picture() makes a missing picture in one
 * go, while make_next_picture() advances the same half-made state by a step, so work begun ahead
 * of time is continued and not repeated. Adding an item or switching canvas discards pictures,
 * finished or under way. For two layers, draw_taking_in() on the lower chunk has to run before
 * draw_left_out() on the upper one, which checks whether the joint picture exists.
 */
#include "world/tile_chunk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tavri {

namespace {
// The comparisons are strict, so rectangles that share just an edge do not touch: a tile spanning
// x 0 to 64 is not counted for an area starting at 64.
bool touches(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void lay(engine::Canvas& canvas, const TileChunk::Item& it, engine::Vec2 origin) {
    if (!it.tex) return;
    engine::DrawOptions o;
    o.flip_h = it.mirrored;
    canvas.draw_rect(it.tex, {it.pos.x - origin.x, it.pos.y - origin.y, it.size.x, it.size.y}, o);
}
}  // namespace

void TileChunk::add(Item item) {
    const engine::Rect r{item.pos.x, item.pos.y, item.size.x, item.size.y};
    // The first item sets the extent, since a union with the default rectangle would stretch it to
    // the map's origin. Later ones grow the bounding box: 64 pixel tiles at x 0 and x 128 give a
    // width of 192, gap included.
    if (items_.empty()) {
        extent_ = r;
    } else {
        const float x0 = std::min(extent_.x, r.x), y0 = std::min(extent_.y, r.y);
        const float x1 = std::max(extent_.x + extent_.w, r.x + r.w), y1 = std::max(extent_.y + extent_.h, r.y + r.h);
        extent_ = {x0, y0, x1 - x0, y1 - y0};
    }
    items_.push_back(std::move(item));
    // The extent's corner is the pictures' origin and the blocks are cut from it, so everything
    // derived from the old list goes at once.
    drop_cache();
    blocks_.clear();
    over_blocks_.clear();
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
        // A scaled or partly transparent picture makes the area non-empty but proves no cover: on
        // its own it gives mixed, never solid.
        if (!it.tex->opaque() || it.size != it.tex->size()) continue;
        opaque.push_back(&it);
        xs.push_back(it.pos.x), xs.push_back(it.pos.x + it.size.x);
        ys.push_back(it.pos.y), ys.push_back(it.pos.y + it.size.y);
    }
    if (!any) return Fill::empty;
    // Leaves the sorted, distinct edges within the area. The area's own two edges survive, so
    // neighbouring entries bound the cells.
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
        // An item starting left of the area gets index 0; one ending past it gets an index beyond
        // the last cell, which min() pulls back. For an area from 0 to 256 and an item from -64 to
        // 64, the edges are 0, 64, 256 and the item marks the first of two cells.
        const size_t x0 = index(xs, it->pos.x), x1 = std::min(nx, index(xs, it->pos.x + it->size.x));
        const size_t y0 = index(ys, it->pos.y), y1 = std::min(ny, index(ys, it->pos.y + it->size.y));
        for (size_t y = y0; y < y1; ++y)
            for (size_t x = x0; x < x1; ++x) under[y * nx + x] = 1;
    }
    return std::all_of(under.begin(), under.end(), [](char c) { return c != 0; }) ? Fill::solid : Fill::mixed;
}

bool TileChunk::solid() const { return !items_.empty() && fill_of(extent_) == Fill::solid; }

// Cut on first use from the extent's corner, row by row, and kept until the next add(). The last
// column and row may be smaller: an extent 600 wide gives blocks of 256, 256 and 88.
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
    for (const auto& it : items_) lay(canvas, it, origin);
}

void TileChunk::use_canvas(const engine::Canvas& canvas) {
    if (cache_canvas_ == &canvas) return;
    drop_cache();
    cache_canvas_ = &canvas;
}

const engine::TextureRef& TileChunk::picture(engine::Canvas& canvas, TileChunk* cover) {
    use_canvas(canvas);
    if (cover) {
        // The band limit lets this call finish whatever steps are left. The result can still be
        // null, so callers test it.
        if (!covered_) lay_in(canvas, *cover, std::numeric_limits<int>::max());
        return covered_;
    }
    if (!cache_) make_items(canvas, items_.size());
    return cache_;
}

bool TileChunk::make_items(engine::Canvas& canvas, size_t most) {
    use_canvas(canvas);
    if (!making_.target) {
        const int w = int(std::ceil(extent_.w)), h = int(std::ceil(extent_.h));
        making_.target = canvas.make_target(std::max(1, w), std::max(1, h));
        // Without a target the chunk draws its tiles each frame (draw_items).
        if (!making_.target) return true;
        canvas.set_target(making_.target);
        canvas.clear({0, 0, 0, 0});
    } else {
        canvas.set_target(making_.target);
    }
    // With 150 items and 64 a step, successive calls stop at 64, 128 and 150. cache_ is set after
    // the last one, so has_picture() stays false for a partly drawn picture.
    const size_t end = std::min(items_.size(), making_.next + most);
    for (; making_.next < end; ++making_.next) lay(canvas, items_[making_.next], extent_.pos());
    canvas.set_target(nullptr);
    if (making_.next < items_.size()) return false;
    cache_ = canvas.settle(making_.target);
    making_ = {};
    return true;
}

bool TileChunk::make_next_picture(engine::Canvas& canvas, TileChunk* cover) {
    if (!has_picture(canvas)) return make_items(canvas, STEP_ITEMS), true;
    if (!cover) return false;
    if (!cover->has_picture(canvas)) return cover->make_items(canvas, STEP_ITEMS), true;
    const auto& bs = blocks();
    // Without a solid block no block could take the cover in, so the joint picture would not be
    // used.
    if (covered_ || std::none_of(bs.begin(), bs.end(), [](const Block& b) { return b.fill == Fill::solid; })) return false;
    return lay_in(canvas, *cover, 1), true;
}

bool TileChunk::lay_in(engine::Canvas& canvas, TileChunk& cover, int bands) {
    // The two pictures put together as the frame would: this one copied, the cover's
    // blended over it, a band of rows at a time. Pictures the canvas keeps in memory are
    // put together on a canvas of their own, so that they blend as they do on the frame.
    const engine::TextureRef& under = picture(canvas, nullptr);
    const engine::TextureRef& over = cover.picture(canvas, nullptr);
    if (!under || !over) return laying_ = {}, true;
    const int w = under->width(), h = under->height();
    if (!laying_.own && !laying_.pic) {
        // A render target's pixels are not in memory: it gives no image.
        if (!under->to_image().empty()) laying_.own = engine::Canvas::offscreen(w, h);
        else laying_.pic = canvas.make_target(w, h);
        if (!laying_.own && !laying_.pic) return true;
    }
    // The cover's place inside this picture: a cover starting 64 pixels right of this extent gets
    // at.x 64. Subtracting it below turns a band's part back into the cover's own coordinates.
    const engine::Rect at{cover.extent_.x - extent_.x, cover.extent_.y - extent_.y, over->size().x, over->size().y};
    engine::DrawOptions copy;
    copy.blend = false;
    engine::Canvas& c = laying_.own ? *laying_.own : canvas;
    if (laying_.pic) canvas.set_target(laying_.pic);
    // laying_.band outlives the call, so the next one goes on at the following band. A height of
    // 600 takes bands at 0, 256 and 512, the last 88 rows high.
    for (; bands > 0 && laying_.band * BLOCK < float(h); --bands, ++laying_.band) {
        const float y = laying_.band * BLOCK;
        const engine::Rect band{0, y, float(w), std::min(BLOCK, float(h) - y)};
        c.draw_sub(under, band, band, copy);
        const engine::Rect part = band.intersect(at);
        if (!part.empty()) c.draw_sub(over, {part.x - at.x, part.y - at.y, part.w, part.h}, part);
    }
    if (laying_.pic) canvas.set_target(nullptr);
    if (laying_.band * BLOCK < float(h)) return false;
    covered_ = laying_.own ? engine::Texture::from_image(laying_.own->read_pixels()) : laying_.pic;
    laying_ = {};
    return true;
}

void TileChunk::draw_block(engine::Canvas& canvas, const engine::TextureRef& pic, const engine::Rect& area,
                           Fill fill) const {
    engine::DrawOptions o;
    // A solid block has no see-through pixel, so plain copying gives the same result as blending.
    o.blend = fill != Fill::solid;
    canvas.draw_sub(pic, {area.x - extent_.x, area.y - extent_.y, area.w, area.h}, area, o);
}

void TileChunk::draw(engine::Canvas& canvas, const engine::Rect& view) {
    if (items_.empty()) return;
    const engine::TextureRef& pic = picture(canvas, nullptr);
    if (!pic) {
        draw_items(canvas, {0, 0});
        return;
    }
    for (const Block& b : blocks())
        if (b.fill != Fill::empty && touches(b.area, view)) draw_block(canvas, pic, b.area, b.fill);
}

// The joint picture has this chunk's size, so a cover reaching past the extent would lose the part
// outside.
bool TileChunk::can_take_in(const TileChunk& cover) const {
    const engine::Rect& c = cover.extent();
    return !items_.empty() && !cover.items_.empty() && c.x >= extent_.x && c.y >= extent_.y &&
           c.x + c.w <= extent_.x + extent_.w && c.y + c.h <= extent_.y + extent_.h;
}

void TileChunk::draw_taking_in(engine::Canvas& canvas, const engine::Rect& view, TileChunk& cover,
                               const Apart& apart) {
    if (items_.empty()) return;
    for (const Block& b : blocks()) {
        if (b.fill == Fill::empty || !touches(b.area, view)) continue;
        const bool in = takes_in(b, apart);
        // Each picture is made when a block first needs it: a chunk with nothing between
        // its layers never makes the one of its own tiles alone.
        const engine::TextureRef* pic = &picture(canvas, in ? &cover : nullptr);
        // Without a picture of both the cover draws itself over every block.
        if (!*pic && in) pic = &picture(canvas, nullptr);
        if (!*pic) return draw(canvas, view);
        draw_block(canvas, *pic, b.area, b.fill);
    }
}

void TileChunk::draw_left_out(engine::Canvas& canvas, const engine::Rect& view, const TileChunk& under,
                              const Apart& apart) {
    if (items_.empty()) return;
    const std::vector<Block>& below = under.blocks();
    if (over_blocks_.size() != below.size()) {
        over_blocks_.clear();
        for (const Block& b : below) {
            const engine::Rect a = b.area.intersect(extent_);
            over_blocks_.push_back(a.empty() ? Fill::empty : fill_of(a));
        }
    }
    // Without a joint picture nothing was taken in, and the cover draws over every visible block
    // it has tiles on. `apart` has to answer as it did for the lower chunk, or a block's cover
    // would be drawn twice or not at all.
    const bool taken = under.covered_ != nullptr;
    for (size_t i = 0; i < below.size(); ++i) {
        const Block& b = below[i];
        if (over_blocks_[i] == Fill::empty || !touches(b.area, view) || (taken && takes_in(b, apart))) continue;
        const engine::TextureRef& pic = picture(canvas, nullptr);
        if (!pic) return draw(canvas, view);
        draw_block(canvas, pic, b.area.intersect(extent_), over_blocks_[i]);
    }
}

}  // namespace tavri
