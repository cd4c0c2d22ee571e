/*
 * Keeps the fixed parts of the map and draws them in layers around the moving figures. Still
 * ground and border tiles are gathered into chunks that can cache pictures, while animated tiles,
 * objects and overlays stay single pictures, looked up through a grid of place squares. A border
 * chunk may be drawn together with the ground chunk of the same key; areas where something lies
 * between the two are left to the border pass, so both passes of a frame need the same `between`.
 * After the last layer, finish_frame trims the caches and moves the frame stamp on.
 */
#include "world/map_view.hpp"

#include <algorithm>
#include <cmath>

#include "core/assets.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

namespace {

constexpr float T = WorldGeometry::T;

// Strict on all sides: rectangles that merely share an edge do not touch, so one spanning x 0 to
// 32 misses one starting at 32.
bool touches(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// Adds to what is already held without clearing it, so it expects a view that has not been built
// yet. The order of the rows matters, as pictures are later drawn in the order they were added.
void MapView::build(const WorldMap& map) {
    for (const auto& r : map.ground) add_static(GROUND, r);
    for (const auto& r : map.border) add_static(BORDER, r);
    for (const auto& r : map.objects) {
        if (r.over)
            add_tile(OVER, r, false);
        else
            add_tile(OBJECTS, r, true);
    }
}

void MapView::add_sign(std::string text, engine::Cell over) { signs_.push_back({std::move(text), over}); }

void MapView::add_static(Layer layer, const WorldMap::TileRow& row) {
    StaticSprite s = Assets::instance().static_sprite(row.pack, row.sprite);
    if (s.empty()) return;
    // An animated tile cannot go into a chunk, whose cached picture would freeze it on one frame,
    // so it becomes a single picture that set_frame can change.
    if (s.frames.is_array() && s.frames.size() > 1) {
        add_tile(layer, row, false);
        return;
    }
    const bool mirrored = Assets::tf_flip_x(s.tf);
    const engine::Cell k = WorldGeometry::chunk_of(row.cell);
    TileChunk::Item item;
    item.tex = s.pic.tex;
    item.pos = {row.cell.x * T + float(s.pic.draw_x(mirrored)), row.cell.y * T + float(s.pic.off_y)};
    item.size = {float(s.pic.w), float(s.pic.h)};
    item.mirrored = mirrored;
    // Index 0 is ground and 1 is border throughout. Both use the same chunk keys, which is how
    // cover_of pairs them.
    chunks_[layer == BORDER ? 1 : 0][{k.x, k.y}].add(std::move(item));
}

void MapView::add_tile(Layer layer, const WorldMap::TileRow& row, bool sorted) {
    StaticSprite s = Assets::instance().static_sprite(row.pack, row.sprite);
    if (s.empty()) return;
    const bool mirrored = Assets::tf_flip_x(s.tf);
    Picture p;
    p.tex = s.pic.tex;
    p.pos = {row.cell.x * T + float(s.pic.draw_x(mirrored)), row.cell.y * T + float(s.pic.off_y)};
    p.size = {float(s.pic.w), float(s.pic.h)};
    p.mirrored = mirrored;
    p.layer = layer;
    // The foot is the bottom edge of the cell, not of the sprite: an object in row 4 sorts at 5 *
    // T however tall its picture is.
    p.foot_y = sorted ? row.cell.y * T + T : 0;
    pictures_.push_back(p);
    // placed_ and anim_ refer to pictures by this index, so pictures_ may grow but must not be
    // reordered or have elements removed.
    const auto index = uint32_t(pictures_.size() - 1);
    // Entered in each square it reaches, so a view that shows just a corner of a large picture
    // still finds it.
    each_place_square({p.pos.x, p.pos.y, p.size.x, p.size.y}, [&](int x, int y) { placed_[{x, y}].push_back(index); });
    if (layer == GROUND) {
        // Noted in every chunk it reaches and their neighbours (a chunk's tiles may reach a
        // little past its cells): it lies between the ground there and its border.
        const engine::Rect r{p.pos, p.size};
        // floor instead of a plain cast, which would round a slightly negative position up to cell
        // 0 instead of down to -1.
        const auto k0 = WorldGeometry::chunk_of({int(std::floor(r.x / T)), int(std::floor(r.y / T))});
        // The -1 picks the last pixel inside: a picture from 0 to T ends in cell 0, not in cell 1.
        const auto k1 = WorldGeometry::chunk_of({int(std::floor((r.x + r.w - 1) / T)), int(std::floor((r.y + r.h - 1) / T))});
        for (int y = k0.y - 1; y <= k1.y + 1; ++y)
            for (int x = k0.x - 1; x <= k1.x + 1; ++x) ground_pictures_[{x, y}].push_back(r);
    }
    if (s.frames.is_array() && s.frames.size() > 1) anim_.add(row.cell, pictures_.size() - 1, row.pack, s.frames);
}

// An index out of range is ignored, and a frame without a sprite leaves the previous texture
// showing.
void MapView::set_frame(size_t picture, int64_t pack, int64_t id) {
    if (picture >= pictures_.size()) return;
    const SpritePicture& pic = Assets::instance().sprite(pack, id);
    // Only the texture changes; place and mirroring stay those of the first frame.
    if (!pic.empty()) pictures_[picture].tex = pic.tex;
}

// Sums what each chunk reports as cached, which is the amount that evict compares with
// MAX_CACHED_CHUNKS and subtracts again.
size_t MapView::cached_chunks() const {
    size_t n = 0;
    for (const auto& layer : chunks_)
        for (const auto& [k, c] : layer) n += c.cached();
    return n;
}

// True where the border must not be merged into the ground because `between` or an animated ground
// tile lies there. Both passes ask with the same chunk key, so an area held back from the ground
// pass is the one the border pass draws.
bool MapView::apart(const std::pair<int, int>& chunk, const engine::Rect& area, const engine::Rect& between) {
    if (touches(area, between)) return true;
    const auto it = ground_pictures_.find(chunk);
    if (it == ground_pictures_.end()) return false;
    for (const engine::Rect& r : it->second)
        if (touches(r, area)) return true;
    return false;
}

// The border chunk that this ground chunk can draw along with itself, or null when there is none
// or the ground cannot take it in. draw_border asks the same question from the other side to learn
// what is already drawn.
TileChunk* MapView::cover_of(const std::pair<int, int>& chunk, const TileChunk& ground) {
    const auto it = chunks_[1].find(chunk);
    return it != chunks_[1].end() && ground.can_take_in(it->second) ? &it->second : nullptr;
}

const std::vector<uint32_t>& MapView::pictures_near(const engine::Rect& view) {
    // The picture count is enough to notice a change because pictures are only ever added. The
    // returned list is reused, so it holds until a call with another view.
    if (view == near_view_ && near_count_ == pictures_.size()) return near_;
    near_view_ = view, near_count_ = pictures_.size();
    near_.clear();
    each_place_square(view, [&](int x, int y) {
        if (const auto it = placed_.find({x, y}); it != placed_.end())
            near_.insert(near_.end(), it->second.begin(), it->second.end());
    });
    // Restores the order of adding and drops repeats from pictures lying in several squares: {2,
    // 5} and {1, 5} become 1, 2, 5.
    std::sort(near_.begin(), near_.end());
    near_.erase(std::unique(near_.begin(), near_.end()), near_.end());
    return near_;
}

void MapView::draw_pictures(engine::Canvas& canvas, Layer layer, const engine::Rect& view) {
    for (const uint32_t i : pictures_near(view)) {
        const Picture& p = pictures_[i];
        // The squares are coarser than the view, so each picture is tested again against the exact
        // rectangle.
        if (p.layer != layer || !p.tex || !touches({p.pos.x, p.pos.y, p.size.x, p.size.y}, view)) continue;
        engine::DrawOptions o;
        o.flip_h = p.mirrored;
        canvas.draw_rect(p.tex, {p.pos.x, p.pos.y, p.size.x, p.size.y}, o);
    }
}

// Drops the caches drawn longest ago until the total fits the limit. Chunks stamped in this frame
// are not candidates, so the total can stay above the limit when they alone exceed it.
void MapView::evict() {
    std::vector<TileChunk*> cached;
    for (auto& layer : chunks_)
        for (auto& [k, c] : layer)
            if (c.cached() && c.last_drawn != stamp_) cached.push_back(&c);
    size_t total = cached_chunks();
    if (total <= MAX_CACHED_CHUNKS) return;
    std::sort(cached.begin(), cached.end(), [](TileChunk* a, TileChunk* b) { return a->last_drawn < b->last_drawn; });
    for (TileChunk* c : cached) {
        if (total <= MAX_CACHED_CHUNKS) break;
        total -= c->cached();
        c->drop_cache();
    }
}

void MapView::draw_ground(engine::Canvas& canvas, const engine::Rect& view, const engine::Rect& between) {
    for (auto& [k, c] : chunks_[0]) {
        if (!touches(c.extent(), view)) continue;
        c.last_drawn = stamp_;
        // A structured binding is no lambda capture for every compiler the fuzz build uses.
        if (TileChunk* cover = cover_of(k, c))
            c.draw_taking_in(canvas, view, *cover,
                             [&, key = k](const engine::Rect& a) { return apart(key, a, between); });
        else
            c.draw(canvas, view);
    }
    // Animated ground goes over all the ground chunks; the border above it was held back by apart
    // and follows in draw_border.
    draw_pictures(canvas, GROUND, view);
}

void MapView::draw_border(engine::Canvas& canvas, const engine::Rect& view, const engine::Rect& between) {
    for (auto& [k, c] : chunks_[1]) {
        if (!touches(c.extent(), view)) continue;
        c.last_drawn = stamp_;
        const auto under = chunks_[0].find(k);
        if (under != chunks_[0].end() && cover_of(k, under->second) == &c)
            c.draw_left_out(canvas, view, under->second,
                            [&, key = k](const engine::Rect& a) { return apart(key, a, between); });
        else
            c.draw(canvas, view);
    }
    draw_pictures(canvas, BORDER, view);
}

void MapView::draw_objects(engine::Canvas& canvas, const engine::Rect& view, std::vector<Figure> figures) {
    for (const uint32_t i : pictures_near(view)) {
        const Picture& p = pictures_[i];
        if (p.layer != OBJECTS || !p.tex || !touches({p.pos.x, p.pos.y, p.size.x, p.size.y}, view)) continue;
        // Points into pictures_, which is fine because the callbacks run before this method
        // returns; no picture may be added while they do.
        const Picture* pp = &p;
        figures.push_back({p.foot_y,
                           [pp](engine::Canvas& c) {
                               engine::DrawOptions o;
                               o.flip_h = pp->mirrored;
                               c.draw_rect(pp->tex, {pp->pos.x, pp->pos.y, pp->size.x, pp->size.y}, o);
                           },
                           true});
    }
    std::stable_sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) {
        // Lower feet are drawn later and so appear in front. On a tie the prop goes first, leaving
        // a figure on the same line visible over it; remaining ties keep their order of adding.
        return a.foot_y != b.foot_y ? a.foot_y < b.foot_y : a.prop && !b.prop;
    });
    for (const auto& f : figures) f.draw(canvas);
}

void MapView::draw_over(engine::Canvas& canvas, const engine::Rect& view) { draw_pictures(canvas, OVER, view); }

engine::Rect MapView::sign_rect(engine::Cell door) const {
    // Three tiles wide and centred on the door: for a door at (5, 4) it spans x from 4T to 7T and
    // starts SIGN_TOP below 2T. The limit passed on is the top at which the box's lower edge meets
    // the door's upper edge.
    const engine::Rect box{door.x * T - T, (door.y - 2) * T + SIGN_TOP, 3 * T, float(SIGN_SIZE) + 8};
    return place_label(box, door.y * T - box.h);
}

void MapView::draw_signs(engine::Canvas& canvas, const engine::Rect& view, engine::FontLibrary& fonts) {
    engine::TextStyle st;
    st.font = {"", SIGN_SIZE};
    st.color = {1.0f, 0.9f, 0.5f, 1};
    st.outline = 3;
    for (const auto& s : signs_) {
        const engine::Rect box = sign_rect(s.cell);
        if (touches(box, view))
            engine::TextPainter::block(canvas, fonts, st, {s.text}, box, engine::HAlign::center, engine::VAlign::top);
    }
}

// Makes at most one picture per call, which spreads the cost over several calls. True means one
// was made and more may be waiting; false means no chunk within AHEAD of the view needed one.
bool MapView::make_ahead(engine::Canvas& canvas, const engine::Rect& view) {
    const engine::Rect near = view.grow(AHEAD);
    for (int layer = 0; layer < 2; ++layer)
        for (auto& [k, c] : chunks_[layer]) {
            if (!touches(c.extent(), near)) continue;
            // Kept like the chunks in view, or the oldest in the cache would be the one just made.
            c.last_drawn = stamp_;
            TileChunk* cover = layer == 0 ? cover_of(k, c) : nullptr;
            // The border chunk goes into the ground's picture, so it is stamped as well to keep
            // evict from dropping its cache.
            if (cover) cover->last_drawn = stamp_;
            if (c.make_next_picture(canvas, cover)) return true;
        }
    return false;
}

void MapView::finish_frame() {
    // A frame may draw the ground in several parts: the frame ends here, not at each part.
    evict();
    // Must follow evict, which recognises the chunks of this frame by the current stamp; raised
    // earlier, it would make them all candidates.
    ++stamp_;
}

// Draws a whole frame back to front. A caller that runs the layers itself has to keep this order
// and call finish_frame once at the end. Without fonts the signs are left out.
void MapView::draw(engine::Canvas& canvas, const engine::Rect& view, std::vector<Figure> figures,
                   engine::FontLibrary* fonts) {
    draw_ground(canvas, view);
    draw_border(canvas, view);
    draw_objects(canvas, view, std::move(figures));
    draw_over(canvas, view);
    if (fonts) draw_signs(canvas, view, *fonts);
    finish_frame();
}

}  // namespace tavri
