#pragma once
// Internal to the gfx folder: blending straight into the memory of a software canvas.
// SDL's software renderer decodes every pixel of a translucent fill, of a stretched copy
// and of a copy with faded opacity through its general format code, several nanoseconds
// a pixel; the full-screen layers of a frame (tints, veils, shadows) cannot afford that.
// These loops know the one pixel layout the offscreen canvas uses and do the same
// blending a few pixels at a time.
#include <cstdint>
#include <optional>

#include "engine/gfx/alpha_runs.hpp"
#include "engine/gfx/geometry.hpp"
#include "engine/gfx/image.hpp"

namespace engine {

class SoftBlend {
public:
    // The pixels drawn into, and the part of them that may change (device pixels, end
    // exclusive, already inside the buffer).
    struct Target {
        Pixel* pixels = nullptr;
        int pitch = 0;  // pixels per row
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    // A rectangle of one colour (straight alpha) over what is there, weighted and rounded
    // as SDL's own blended fill is.
    static void fill(const Target& t, const Rect& dest, Pixel colour);
    // The same with a colour already weighted by its opacity (a fill's own sums).
    static void fill_weighted(const Target& t, const Rect& dest, Pixel weighted);
    // A straight colour weighted by its opacity, as a fill weights it.
    static Pixel weighted(Pixel colour);
    // n pixels weighted by their opacity laid, in place, over one straight colour: what a
    // fill of `below` and then the pixels would leave, as one weighted layer.
    static void weighted_over(Pixel* px, int n, Pixel below);

    // Whole pixels from (x0, y0) up to (x1, y1), end exclusive.
    struct Span {
        int x0, y0, x1, y1;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    // The device pixels a rectangle covers inside the target: from its corner rounded
    // down, its size cut to whole pixels; fills cover at least one pixel each way.
    static Span covered(const Target& t, const Rect& dest, bool at_least_one);

    // How a picture is laid down: its opacity multiplied by `alpha`, its colour by `tint`
    // (as the renderer's colour modulation, alpha of the tint unused), smooth or nearest
    // sampling, mirrored either way. Unblended, the samples replace what is there
    // (`alpha` unused).
    struct Paint {
        uint8_t alpha = 255;
        Pixel tint{255, 255, 255, 255};
        bool linear = false, blend = true, flip_h = false, flip_v = false;
    };
    // The region `src` of a picture (its own pixels, fractions allowed) drawn over `dest`,
    // scaled as needed. Samples are taken at pixel centres and never outside `part` (the
    // texture's own piece of the picture). With the picture's `runs`, its clear and opaque
    // stretches are passed over or copied instead of blended pixel by pixel.
    static void picture(const Target& t, const Image& pic, const Span& part, const Rect& src, const Rect& dest,
                        const Paint& paint, const AlphaRuns* runs = nullptr);
    // For a picture `picture` lays one source pixel to a device pixel, not mirrored: the
    // device pixels it covers and how far they lie from the pixels of `pic` they show
    // (device = source + shift). Nothing when it is not laid so.
    struct Shifted {
        Span covers;
        int dx, dy;
    };
    static std::optional<Shifted> shifted(const Target& t, const Image& pic, const Span& part, const Rect& src,
                                          const Rect& dest, const Paint& paint);
    // A picture of the target's size whose colours are weighted by their opacity (a
    // layer drawn onto clear pixels) laid over the target at its corner.
    static void layer(const Target& t, const Image& pic, const AlphaRuns& runs);
    // n pixels faded by `alpha`, their colours weighted by the faded opacity, as a faded
    // blend weights them.
    static void faded_weighted(const Pixel* in, Pixel* out, int n, uint8_t alpha);
    // The region `src` of a picture whose colours are weighted by their opacity laid with
    // its corner at device pixel (x, y), mirrored either way when asked; by the runs of the
    // pixels it was weighted from, clear stretches are passed over and even ones filled;
    // `covers` (the picture was laid over a colour) fills clear stretches too.
    static void premultiplied(const Target& t, const Image& pic, const AlphaRuns& runs, const Span& src, int x, int y,
                              bool flip_h, bool flip_v, bool covers = false);
};

}  // namespace engine
