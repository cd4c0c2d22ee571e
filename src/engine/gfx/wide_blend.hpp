#pragma once
// Internal to the gfx folder: the software canvas' hottest blending loops eight pixels at
// a time, on processors that have 256-bit integer vectors (taken only where they are
// found when the program runs). Each does the same sums, rounded alike, as the four-pixel
// loops it stands in for, over as many whole groups of eight as the row holds, and says
// how many pixels it did; the caller finishes the row.
#include <cstdint>

#include "engine/gfx/image.hpp"

namespace engine {

class WideBlend {
public:
    static bool available();
    // Off, every loop leaves the whole row to the four-pixel loops (to tell both alike).
    static void use(bool on);
    // Straight-alpha pixels from src[0] onwards (mirrored: src[0], src[-1], ...) faded by
    // `alpha` and tinted, laid over dst.
    static int over_row(const Pixel* src, bool mirrored, unsigned alpha, Pixel tint, Pixel* dst, int n);
    // Two rows of samples (as 0xAABBGGRR) mixed by weight w (0..256 toward b), then laid
    // over dst as over_row lays them.
    static int mix_row(const uint32_t* a, const uint32_t* b, unsigned w, unsigned alpha, Pixel tint, Pixel* dst, int n);
    // One colour whose share `pre` (colour and alpha already weighted) is added to what is
    // left, `keep` / 255, of each pixel.
    static int fill_row(Pixel* row, int n, Pixel pre, unsigned keep);
    // Pixels whose colours are weighted by their opacity (mirrored as over_row's) laid
    // over dst.
    static int layer_row(const Pixel* src, bool mirrored, Pixel* dst, int n);
    // Pixels faded by `alpha`, their colours weighted by the faded opacity.
    static int weight_row(const Pixel* src, Pixel* dst, int n, unsigned alpha);
    // A row of a picture spread over n columns for smooth sampling: column i mixes the
    // source pixels first[i] and second[i] by weight[i] (0..256 toward the second), as
    // 0xAABBGGRR. A group of columns that samples only outside shown_x0..shown_x1 (empty
    // pixels there) comes out empty unread; `seen` gathers the bits of what came out. The
    // taps run one way, and `width` pixels of the row may be read.
    static int spread_row(const Pixel* src, int width, const int32_t* first, const int32_t* second,
                          const uint16_t* weight, int shown_x0, int shown_x1, uint32_t* out, int n, uint32_t& seen);
    // Weighted pixels laid, in place, over one weighted colour `pre`.
    static int under_row(Pixel* row, int n, Pixel pre);
};

}  // namespace engine
