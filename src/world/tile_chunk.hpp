#pragma once
// The still tiles of one 16 x 16-cell piece of a map layer, drawn in list order (later on
// top). The chunk draws its list once into a cached picture and then blits that; the
// cache is remade when the list changes or another canvas draws it, and can be dropped
// when the chunk has been out of view for a while. The picture is blitted in blocks of
// 4 x 4 cells: a block that opaque tiles cover whole is copied without blending, which is
// far cheaper on the software renderer, and a block without tiles is skipped.
//
// A chunk of the ground can take in the chunk of the border over it: where nothing is
// drawn between the two layers, its solid blocks are copied from one picture of both,
// without blending, and the border draws only the rest.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/gfx/canvas.hpp"

namespace tavri {

class TileChunk {
public:
    struct Item {
        engine::TextureRef tex;
        engine::Vec2 pos;  // pixels, map space
        engine::Vec2 size;
        bool mirrored = false;
    };
    static constexpr float BLOCK = 256;  // pixels

    enum class Fill { empty, solid, mixed };
    struct Block {
        engine::Rect area;  // map space, inside the extent
        Fill fill = Fill::mixed;
    };

    void add(Item item);
    const std::vector<Item>& items() const { return items_; }
    // Map-space rectangle the items cover.
    const engine::Rect& extent() const { return extent_; }

    // Draws the blocks that touch the view (map space).
    void draw(engine::Canvas& canvas, const engine::Rect& view);
    // Areas (map space) where something is drawn between this layer and the one over it.
    using Apart = std::function<bool(const engine::Rect&)>;
    // Whether `cover`, the chunk of the layer drawn next, lies within this one's extent.
    bool can_take_in(const TileChunk& cover) const;
    // Whether the block is copied from the picture with the cover laid in.
    static bool takes_in(const Block& b, const Apart& apart) { return b.fill == Fill::solid && !apart(b.area); }
    // draw() with `cover` (can_take_in) laid over the blocks that take it in.
    void draw_taking_in(engine::Canvas& canvas, const engine::Rect& view, TileChunk& cover, const Apart& apart);
    // This chunk drawn as the cover of `under`: only over the blocks of `under` that did
    // not take it in.
    void draw_left_out(engine::Canvas& canvas, const engine::Rect& view, const TileChunk& under, const Apart& apart);
    // Takes one step toward the pictures a draw of this chunk (with `cover` taken in, when
    // given) will ask for: up to STEP_ITEMS tiles of a picture, or the picture of both laid
    // together; false when none is missing. For making them before the chunk comes into
    // view, a step a frame.
    static constexpr size_t STEP_ITEMS = 64;
    bool make_next_picture(engine::Canvas& canvas, TileChunk* cover);
    // Draws the list directly, without a cache.
    void draw_items(engine::Canvas& canvas, engine::Vec2 origin) const;
    // Pictures held: of the chunk, and of the chunk with its cover.
    size_t cached() const { return size_t(cache_ != nullptr) + size_t(covered_ != nullptr); }
    void drop_cache() { cache_.reset(), covered_.reset(), making_ = {}, laying_ = {}; }
    uint64_t last_drawn = 0;  // frame stamp set by the owner

    // Opaque pictures, drawn at their own size, leave no pixel of the extent uncovered.
    bool solid() const;
    // The extent cut into blocks, each with what covers it.
    const std::vector<Block>& blocks() const;

private:
    Fill fill_of(const engine::Rect& area) const;
    // The picture of the items (and the cover's over them), made when missing.
    const engine::TextureRef& picture(engine::Canvas& canvas, TileChunk* cover);
    // Lays up to `bands` more bands of BLOCK rows of the cover's picture into the picture of
    // both; true once it is done (covered_ set, or left empty when it cannot be made).
    bool lay_in(engine::Canvas& canvas, TileChunk& cover, int bands);
    void draw_block(engine::Canvas& canvas, const engine::TextureRef& pic, const engine::Rect& area, Fill fill) const;
    std::vector<Item> items_;
    engine::Rect extent_{};
    // Pictures belong to the canvas that made them: another one starts them anew.
    void use_canvas(const engine::Canvas& canvas);
    // Draws up to `most` more tiles into the picture under way; true once it is done.
    bool make_items(engine::Canvas& canvas, size_t most);
    bool has_picture(const engine::Canvas& canvas) const { return items_.empty() || (cache_canvas_ == &canvas && cache_); }
    engine::TextureRef cache_, covered_;
    const engine::Canvas* cache_canvas_ = nullptr;
    // The picture of the tiles while it is made a step at a time: drawn in list order up to
    // `next`, the same picture as one drawn at once.
    struct Making {
        engine::TextureRef target;
        size_t next = 0;
    } making_;
    // The picture of both under way: the bands above `band` laid. Pictures the canvas keeps
    // in memory are put together on a canvas of their own (`own`), else on a target (`pic`).
    struct Laying {
        std::unique_ptr<engine::Canvas> own;
        engine::TextureRef pic;
        int band = 0;
    } laying_;
    mutable std::vector<Block> blocks_;  // empty until asked
    // As a cover: what this chunk covers of each block of the chunk under it.
    std::vector<Fill> over_blocks_;
};

}  // namespace tavri
