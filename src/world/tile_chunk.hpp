#pragma once
// The still tiles of one 16 x 16-cell piece of a map layer, drawn in list order (later on
// top). The chunk draws its list once into a cached picture and then blits that; the
// cache is remade when the list changes or another canvas draws it, and can be dropped
// when the chunk has been out of view for a while. The picture is blitted in blocks of
// 4 x 4 cells: a block that opaque tiles cover whole is copied without blending, which is
// far cheaper on the software renderer, and a block without tiles is skipped.
#include <cstdint>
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
    // Draws the list directly, without a cache.
    void draw_items(engine::Canvas& canvas, engine::Vec2 origin) const;
    bool cached() const { return cache_ != nullptr; }
    void drop_cache() { cache_.reset(); }
    uint64_t last_drawn = 0;  // frame stamp set by the owner

    // Opaque pictures, drawn at their own size, leave no pixel of the extent uncovered.
    bool solid() const;
    // The extent cut into blocks, each with what covers it.
    const std::vector<Block>& blocks() const;

private:
    Fill fill_of(const engine::Rect& area) const;
    std::vector<Item> items_;
    engine::Rect extent_{};
    engine::TextureRef cache_;
    const engine::Canvas* cache_canvas_ = nullptr;
    mutable std::vector<Block> blocks_;  // empty until asked
};

}  // namespace tavri
