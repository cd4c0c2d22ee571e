#pragma once
// The still tiles of one 16 x 16-cell piece of a map layer, drawn in list order (later on
// top). The chunk draws its list once into a cached picture and then blits that; the
// cache is remade when the list changes or another canvas draws it, and can be dropped
// when the chunk has been out of view for a while.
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

    void add(Item item);
    const std::vector<Item>& items() const { return items_; }
    // Map-space rectangle the items cover.
    const engine::Rect& extent() const { return extent_; }

    void draw(engine::Canvas& canvas);
    // Draws the list directly, without a cache.
    void draw_items(engine::Canvas& canvas, engine::Vec2 origin) const;
    bool cached() const { return cache_ != nullptr; }
    void drop_cache() { cache_.reset(); }
    uint64_t last_drawn = 0;  // frame stamp set by the owner

private:
    std::vector<Item> items_;
    engine::Rect extent_{};
    engine::TextureRef cache_;
    const engine::Canvas* cache_canvas_ = nullptr;
};

}  // namespace tavri
