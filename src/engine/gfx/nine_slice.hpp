#pragma once
#include <array>

#include "engine/gfx/geometry.hpp"

namespace engine {

// Cuts a nine-slice frame: for a source picture of src_size with slice margins, the nine
// (source, destination) rectangle pairs that fill dest. Destination edges fall on whole
// pixels so the pieces meet without gaps; when dest is smaller than the two corners
// together, the corners shrink in proportion instead of overlapping.
class NineSlice {
public:
    struct Piece {
        Rect src, dst;
    };
    static std::array<Piece, 9> cut(Vec2 src_size, const Rect& dest, const Margins& slice, float scale = 1.f);
};

}  // namespace engine
