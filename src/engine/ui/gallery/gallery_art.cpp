/*
 * Paints small pictures pixel by pixel and turns them into textures. Most are drawn at half size
 * in layers, later calls covering earlier ones, then enlarged by doubled(); the backdrop and the
 * spark are made at their final size. Pictures without parameters are built on the first call and
 * kept in a function's static variable, and buttons are kept per state. bar_fill() and backdrop()
 * depend on their arguments and paint a new texture at each call, so callers should hold on to the
 * result.
 */
#include "engine/ui/gallery/gallery_art.hpp"

#include <cmath>

#include "engine/gfx/color.hpp"

namespace engine {

namespace {
// Splits 0xRRGGBB into bytes: 0xd9a066 gives 217, 160, 102.
Pixel px(uint32_t rgb, uint8_t a = 255) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a}; }

// Small fixed hash so speckles are the same on every run.
uint32_t hash(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the products may overflow and still give the
    // same value everywhere.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void rect(Image& img, int x0, int y0, int w, int h, Pixel p) {
    // The far edges are excluded: x0 1 and w 14 fill columns 1 to 14. A width or height of zero or
    // less paints nothing.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) img.set(x, y, p);
}

// Every art pixel becomes a 2x2 block, as the art direction asks.
Image doubled(const Image& src) {
    Image out(src.width() * 2, src.height() * 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, src.get(x / 2, y / 2));
    return out;
}
}  // namespace

TextureRef GalleryArt::parchment_frame() {
    static TextureRef t = [] {
        Image img(16, 16, px(0x45283c));
        rect(img, 1, 1, 14, 14, px(0x8f563b));  // wood
        rect(img, 1, 1, 14, 1, px(0xd9a066));   // lit top edge
        rect(img, 1, 1, 1, 14, px(0xb07a48));
        rect(img, 2, 14, 13, 1, px(0x663931));  // shadowed bottom
        rect(img, 3, 3, 10, 10, px(0x663931));  // inner line
        // Parchment: lighter inside, a warm shadow along the frame (the centre stretches, so it stays flat).
        rect(img, 4, 4, 8, 8, px(0xeec39a));
        // This shadow lies in art row 4, pixels 8 and 9 after doubling, just inside the slice of
        // 10. One art pixel further in, it would stretch with the centre.
        rect(img, 4, 4, 8, 1, px(0xd9a066));
        rect(img, 4, 4, 1, 8, px(0xd9a066));
        for (auto [cx, cy] : {std::pair{1, 1}, {13, 1}, {1, 13}, {13, 13}}) {
            img.set(cx, cy, px(0xfbf236)), img.set(cx + 1, cy, px(0xdf7126));
            img.set(cx, cy + 1, px(0xdf7126)), img.set(cx + 1, cy + 1, px(0x8a6f30));
        }
        return Texture::from_image(doubled(img));
    }();
    return t;
}

TextureRef GalleryArt::wood_button(int state) {
    static TextureRef t[4];
    // Clamped before it is used as an index, so a state of -1 gives the idle button and 7 the
    // disabled one.
    state = std::clamp(state, 0, 3);
    if (t[state]) return t[state];
    uint32_t body = state == 1 ? 0xa0643f : state == 2 ? 0x5a3226 : state == 3 ? 0x595652 : 0x8f563b;
    uint32_t light = state == 3 ? 0x847e87 : state == 2 ? 0x663931 : 0xd9a066;
    uint32_t dark = state == 3 ? 0x323c39 : 0x45283c;
    Image img(12, 12, px(0x222034));
    int top = state == 2 ? 2 : 1;  // pressed: one pixel lower
    // Idle, the body fills rows 1 to 9 and leaves row 10 for the dark edge; pressed, it fills rows
    // 2 to 10 and has no such edge.
    rect(img, 1, top, 10, 11 - top - (state == 2 ? 0 : 1), px(body));
    rect(img, 1, top, 10, 1, px(light));
    if (state != 2) rect(img, 1, 10, 10, 1, px(dark));
    if (state == 2) rect(img, 1, 1, 10, 1, px(0x222034));
    img.set(0, 0, {}), img.set(11, 0, {}), img.set(0, 11, {}), img.set(11, 11, {});
    t[state] = Texture::from_image(doubled(img));
    return t[state];
}

TextureRef GalleryArt::bar_under() {
    static TextureRef t = [] {
        Image img(24, 7, px(0x222034));
        rect(img, 1, 1, 22, 5, px(0x323c39));
        rect(img, 1, 1, 22, 1, px(0x222034));
        return Texture::from_image(doubled(img));
    }();
    return t;
}

TextureRef GalleryArt::bar_fill(uint32_t light, uint32_t dark) {
    Image img(24, 7, {});
    rect(img, 1, 1, 22, 5, px(dark));
    rect(img, 1, 1, 22, 2, px(light));
    return Texture::from_image(doubled(img));
}

TextureRef GalleryArt::bar_over() {
    static TextureRef t = [] {
        Image img(24, 7, {});
        // The frame leaves the same 22 by 5 inside that bar_under() and bar_fill() paint, so the
        // pieces line up when stacked; change their sizes together.
        rect(img, 0, 0, 24, 1, px(0x8a6f30)), rect(img, 0, 6, 24, 1, px(0x8a6f30));
        rect(img, 0, 0, 1, 7, px(0x8a6f30)), rect(img, 23, 0, 1, 7, px(0x8a6f30));
        img.set(0, 0, px(0xfbf236)), img.set(23, 0, px(0xfbf236));
        return Texture::from_image(doubled(img));
    }();
    return t;
}

TextureRef GalleryArt::sword_icon() {
    static TextureRef t = [] {
        Image img(16, 16, {});
        for (int i = 3; i < 12; ++i) {
            img.set(i, 14 - i, px(0xcbdbfc));      // blade
            img.set(i + 1, 14 - i, px(0x9badb7));
            img.set(i, 15 - i, px(0x595652));      // its outline
        }
        // Painted after the blade, because guard and grip take over pixels from its lower end: the
        // guard at (3, 11), the grip at (3, 12).
        for (int i = 0; i < 5; ++i) img.set(1 + i, 9 + i, px(0xdf7126));  // guard
        img.set(2, 13, px(0x8f563b)), img.set(1, 14, px(0x663931)), img.set(3, 12, px(0x8f563b));  // grip
        img.set(12, 2, px(0xffffff));
        return Texture::from_image(doubled(img));
    }();
    return t;
}

TextureRef GalleryArt::creature() {
    static TextureRef t = [] {
        Image img(32, 32, {});
        // Shadow under it.
        for (int y = 27; y < 31; ++y)
            for (int x = 6; x < 26; ++x) {
                float dx = (x - 15.5f) / 10, dy = (y - 28.5f) / 2;
                if (dx * dx + dy * dy <= 1) img.set(x, y, {0, 0, 0, 90});
            }
        // A round body in three tones lit from the top left, with a darker outline.
        for (int y = 6; y < 29; ++y)
            for (int x = 4; x < 28; ++x) {
                // Distance from the centre as a fraction of the radii, so d is 1 on the ellipse's
                // edge. The body comes after the shadow and covers its upper rows.
                float dx = (x - 15.5f) / 11.5f, dy = (y - 18.5f) / 10.5f;
                float d = dx * dx + dy * dy;
                if (d > 1) continue;
                if (d > 0.8f) {
                    img.set(x, y, px(0x2f5a24));
                    continue;
                }
                // Projects the point on a direction towards the top left. At dx and dy of -0.5 it
                // gives 0.7, the lightest tone; the centre gives 0, the middle one; 0.5 and 0.5
                // give -0.7, the darkest.
                float light = -dx * 0.6f - dy * 0.8f;
                img.set(x, y, px(light > 0.45f ? 0x99e550 : light > -0.2f ? 0x6abe30 : 0x4b692f));
            }
        // Eyes and a shine.
        for (auto [ex, ey] : {std::pair{11, 15}, {19, 15}}) {
            rect(img, ex, ey, 3, 4, px(0xffffff));
            rect(img, ex + 1, ey + 1, 2, 3, px(0x222034));
        }
        rect(img, 9, 10, 3, 2, px(0xcbf59c));
        return Texture::from_image(doubled(img));
    }();
    return t;
}

TextureRef GalleryArt::backdrop(int w, int h) {
    Image img(std::max(1, w), std::max(1, h));
    for (int y = 0; y < img.height(); ++y) {
        // Runs from 0 in the top row to 1 in the bottom one; the lower limit of 1 avoids dividing
        // zero by zero in a picture one row high.
        float t = float(y) / float(std::max(1, img.height() - 1));
        Color c = rgb_hex(0x3f3f74).lerp(rgb_hex(0x222034), t);
        for (int x = 0; x < img.width(); ++x) {
            // Sparse stars in the upper part.
            bool star = y < h / 2 && hash(x, y) % 1500 == 0;
            // About one pixel in 1500 of the upper half is a star, some 77 at 640 by 360.
            img.set(x, y, star ? px(0xcbdbfc) : Pixel::from(c));
        }
    }
    return Texture::from_image(std::move(img));
}

TextureRef GalleryArt::spark() {
    static TextureRef t = [] {
        Image img(8, 8, {});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The centre falls between pixels, at 3.5. The four middle pixels get d of about
                // 0.18 and are nearly opaque, while a corner gets 1.24 and is left unpainted.
                float d = std::hypot(x - 3.5f, y - 3.5f) / 4;
                if (d < 1) img.set(x, y, {255, 255, 255, to_byte(1 - d * d)});
            }
        return Texture::from_image(std::move(img), Filter::linear);
    }();
    return t;
}

}  // namespace engine
