#pragma once
#include <optional>

#include "engine/gfx/canvas.hpp"

namespace engine {

// A picture placed the way map and character art is placed: its top-left corner at an
// origin (a cell's top-left) plus an offset. Mirrored, it is flipped left to right and
// its x offset becomes mirror_width - x - width, so it mirrors within the cell instead of
// jumping sideways.
struct Sprite {
    TextureRef texture;
    std::optional<Rect> region;  // part of the texture; the whole texture when unset
    Vec2 offset;
    bool mirrored = false;
    float mirror_width = 64;
    Vec2 scale{1, 1};
    Color modulate{1, 1, 1, 1};
    std::optional<Filter> filter;

    Vec2 drawn_size() const;
    // Where it lands for a given origin.
    Rect dest(Vec2 origin) const;
    void draw(Canvas& canvas, Vec2 origin) const;
};

}  // namespace engine
