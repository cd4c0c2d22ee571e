#pragma once
#include <vector>

#include "engine/gfx/canvas.hpp"

namespace engine {

// For measuring only: draws texture regions with the bare renderer copy call, skipping
// everything the canvas adds (transforms, modulate, filters, clip checks), so benchmarks
// can state what the drawing layer costs on top.
class PlainCopyBaseline {
public:
    struct Item {
        int sx, sy, w, h;  // region in the source picture
        int dx, dy;        // where it goes
    };
    static void draw(Canvas& canvas, const TextureRef& atlas, const std::vector<Item>& items);

    // A whole texture at its own size, at a place in device pixels; mirrored pictures are
    // copied from a mirrored copy, as a plain program would keep one.
    struct Piece {
        TextureRef tex;
        int dx = 0, dy = 0;
        bool mirrored = false;
    };
    static void draw(Canvas& canvas, const std::vector<Piece>& pieces);
    // The renderer's own clear, as a plain program starts its frame, whatever the canvas
    // does with its own.
    static void clear(Canvas& canvas, Color c);
};

}  // namespace engine
