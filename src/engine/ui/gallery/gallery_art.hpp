#pragma once
#include "engine/gfx/texture.hpp"

namespace engine {

// The pictures of the widget gallery, painted in code so the gallery needs no files:
// a parchment frame on dark wood, raised and pressed wooden buttons, bar pieces, a small
// sword icon, a creature to recolour and the backdrop. Same pictures on every run.
class GalleryArt {
public:
    static TextureRef parchment_frame();  // 32x32, slice 10
    static TextureRef wood_button(int state);  // 0 idle, 1 hover, 2 pressed, 3 disabled; 24x24, slice 6
    static TextureRef bar_under();   // 48x14, slice 5
    static TextureRef bar_fill(uint32_t light, uint32_t dark);
    static TextureRef bar_over();
    static TextureRef sword_icon();  // 32x32
    static TextureRef creature();    // 64x64, green, outlined, with a shadow
    static TextureRef backdrop(int w, int h);
    static TextureRef spark();       // 8x8 soft dot for particles
};

}  // namespace engine
