#pragma once
// Internal to the gfx folder: nine-slice pictures put together at the size they are drawn,
// for the offscreen canvas. A head-up display draws dozens of framed panels and cells every
// frame, mostly at sizes that never change; stretched piece by piece each costs a sampled
// blend per pixel, put together once it is one plain copy. Pictures not asked for lately
// make room for new ones.
#include <cstdint>

#include "engine/gfx/geometry.hpp"
#include "engine/gfx/picture_shelf.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

class PanelCache {
public:
    static constexpr size_t MAX_PICTURES = 96;
    static constexpr size_t MAX_PIXELS = size_t(8) << 20;

    // The nine pieces of `tex` cut by `slice` over `dest` (device pixels, at `scale`), as
    // one picture whose corner lies on the whole pixel at or before dest's; the same
    // pixels as drawing the pieces one by one. nullptr for a picture without CPU pixels.
    TextureRef get(const TextureRef& tex, const Rect& dest, const Margins& slice, float scale, bool centre);
    size_t size() const { return shelf_.size(); }

private:
    struct Key {
        uint64_t tex = 0;
        Rect at;  // dest less its whole pixels
        Margins slice;
        float scale = 1;
        bool centre = true;
        bool operator==(const Key& o) const {
            return tex == o.tex && at.x == o.at.x && at.y == o.at.y && at.w == o.at.w && at.h == o.at.h &&
                   slice == o.slice && scale == o.scale && centre == o.centre;
        }
    };
    static TextureRef make(const Texture& tex, const Key& key);
    PictureShelf<Key> shelf_{MAX_PICTURES, MAX_PIXELS};
};

}  // namespace engine
