#pragma once
// Internal to the gfx folder: pictures drawn smoothly stretched, kept as they come out at
// the size and the place against the pixel grid they are drawn at, for the offscreen
// canvas. Stretching samples and mixes four source pixels for every pixel drawn; a
// picture of the head-up display is stretched alike frame after frame, and once
// stretched it is laid down as a plain copy, with the same pixels. A picture becomes one
// the second time it is drawn alike; pictures not asked for lately make room for new ones.
#include <array>
#include <cstdint>

#include "engine/gfx/geometry.hpp"
#include "engine/gfx/picture_shelf.hpp"
#include "engine/gfx/texture.hpp"

namespace engine {

class StretchCache {
public:
    static constexpr size_t MAX_PICTURES = 96;
    static constexpr size_t MAX_PIXELS = size_t(4) << 20;
    // Larger pictures are stretched anew: the full-screen layers change every frame.
    static constexpr size_t MAX_PICTURE_PIXELS = 256 * 256;

    struct Key {
        uint64_t tex = 0;
        Rect src;
        float w = 0, h = 0, fx = 0, fy = 0;  // size drawn, and the corner less its whole pixels
        bool flip_h = false, flip_v = false;
        bool operator==(const Key& o) const {
            return tex == o.tex && src == o.src && w == o.w && h == o.h && fx == o.fx && fy == o.fy &&
                   flip_h == o.flip_h && flip_v == o.flip_v;
        }
    };

    TextureRef find(const Key& k);
    // Whether the picture was drawn alike in a frame before this one (frames as the
    // canvas counts them) without being kept: then it is worth keeping.
    bool seen_before(const Key& k, uint64_t frame);
    void keep(const Key& k, TextureRef picture);

private:
    PictureShelf<Key> shelf_{MAX_PICTURES, MAX_PIXELS};
    struct Seen {
        Key key;
        uint64_t frame = 0;
    };
    std::array<Seen, 64> seen_{};
    size_t next_seen_ = 0;
};

}  // namespace engine
