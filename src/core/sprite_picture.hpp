#pragma once
// One picture of a sprite pack: the sheet region to draw and where it sits in its tile
// cell. Shared, read-only records handed out by Assets.
#include <string>

#include "engine/core/json.hpp"
#include "engine/gfx/texture.hpp"

namespace tavri {

struct SpritePicture {
    static constexpr int TILE = 64;

    // Null when the sheet is missing, or always in headless mode (no textures there).
    engine::TextureRef tex;
    int off_x = 0, off_y = 0;  // top-left corner relative to the cell's top-left corner
    int w = 0, h = 0;
    // The index names this picture (and, with textures on, its sheet loaded).
    bool found = false;

    bool empty() const { return !found; }
    // X offset of the drawn picture; a mirrored one is flipped within its cell.
    int draw_x(bool mirrored) const { return mirrored ? TILE - off_x - w : off_x; }
};

// The still picture of a sprite (first frame of animation "1") with that frame's
// transform text and the whole frame list, from which map builders tell animated tiles.
struct StaticSprite {
    SpritePicture pic;
    std::string tf;
    engine::Json frames = engine::Json::array();

    bool empty() const { return pic.empty(); }
};

}  // namespace tavri
