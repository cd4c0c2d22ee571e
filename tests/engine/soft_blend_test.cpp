/*
 * Checks the software blending loops exactly, with no tolerance, in two ways. The first two tests
 * draw random pictures, fills and layers through SoftBlend and compare them with an image worked
 * out pixel by pixel from the small reference functions here. The last test has no reference of
 * its own: it runs one long series of draws with the wide loops and again with the narrow ones,
 * and wants equal images. Fixed seeds give the same pictures on every run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/gfx/alpha_runs.hpp"
#include "engine/gfx/soft_blend.hpp"
#include "engine/gfx/wide_blend.hpp"

using namespace engine;

namespace {

// The one-pixel rules the blending loops must keep exactly, however many pixels they take
// at a time: weights and products rounded down, as the software renderer rounds them.
unsigned down(unsigned v) { return v / 255; }

// The two products are rounded down apart, not as a sum. With p.a 120 and alpha 173, k is 81; red
// 200 over 101 then gives 63 + 68 = 131, where rounding the sum would give 132. The parts are at
// most k and 255 - k, so the result can't pass 255. The tint's own alpha takes no part.
Pixel over_one(Pixel d, Pixel p, unsigned alpha, Pixel tint) {
    const unsigned k = alpha == 255 ? p.a : down(p.a * alpha);
    // Weight zero leaves the target as it is, which the sums below would also give, since down(d *
    // 255) is d.
    if (k == 0) return d;
    const unsigned r = down(p.r * tint.r), g = down(p.g * tint.g), b = down(p.b * tint.b);
    return {uint8_t(down(r * k) + down(d.r * (255 - k))), uint8_t(down(g * k) + down(d.g * (255 - k))),
            uint8_t(down(b * k) + down(d.b * (255 - k))), uint8_t(k + down(d.a * (255 - k)))};
}

// The fill's colour isn't weighted beforehand, so it is multiplied by its alpha here, while the
// alpha itself is added whole. White at alpha 1 over 100 gives 99 + 1 = 100.
Pixel fill_one(Pixel d, Pixel c) {
    const unsigned ia = 255 - c.a;
    return {uint8_t(down(d.r * ia) + down(c.r * c.a)), uint8_t(down(d.g * ia) + down(c.g * c.a)),
            uint8_t(down(d.b * ia) + down(c.b * c.a)), uint8_t(down(d.a * ia) + c.a)};
}

// The source is already weighted by its alpha, so it is added as it stands and only the target is
// scaled. The limit matters for a colour greater than its own alpha, which could otherwise pass
// 255 and wrap in the cast.
Pixel layer_one(Pixel d, Pixel s) {
    const unsigned ia = 255 - s.a;
    auto ch = [&](unsigned a, unsigned b) { return uint8_t(std::min(255u, a + down(b * ia))); };
    return {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), ch(s.a, d.a)};
}

// Rows of every kind the loops treat apart: clear, opaque, one colour repeated (opaque or
// not), every pixel its own, in stretches long and short, and lengths that leave odd
// pixels over.
Image mixed_picture(int w, int h, Rng& rng) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            // Kinds 3 and 4 have no line of their own below: their pixels stay random, alpha
            // included.
            const int kind = int(rng.randi_range(0, 5)), len = int(rng.randi_range(1, 23));
            const Pixel one{uint8_t(rng.randi_range(0, 255)), uint8_t(rng.randi_range(0, 255)),
                            uint8_t(rng.randi_range(0, 255)), uint8_t(rng.randi_range(1, 254))};
            // This loop is what moves x on; it also cuts a stretch at the end of the row, so none
            // runs over into the next.
            for (int i = 0; i < len && x < w; ++i, ++x) {
                Pixel p{uint8_t(rng.randi_range(0, 255)), uint8_t(rng.randi_range(0, 255)),
                        uint8_t(rng.randi_range(0, 255)), uint8_t(rng.randi_range(0, 255))};
                if (kind == 0) p = {};
                if (kind == 1) p.a = 255;
                if (kind == 2) p = one;
                if (kind == 5) p = {one.r, one.g, one.b, 255};
                img.set(x, y, p);
            }
        }
    return img;
}

Image noise(int w, int h, Rng& rng) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, {uint8_t(rng.randi_range(0, 255)), uint8_t(rng.randi_range(0, 255)),
                           uint8_t(rng.randi_range(0, 255)), uint8_t(rng.randi_range(0, 255))});
    return img;
}

// The assertion leaves only this helper, at the first pixel that differs, and the calling test
// goes on to its next case. Sizes come from `want`, so `got` must be at least as large. Channels
// are cast to int because uint8_t would print as characters.
void expect_same(const Image& got, const Image& want, const std::string& what) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const Pixel a = got.get(x, y), b = want.get(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                << what << " at " << x << "," << y << ": " << int(a.r) << " " << int(a.g) << " " << int(a.b) << " "
                << int(a.a) << " against " << int(b.r) << " " << int(b.g) << " " << int(b.b) << " " << int(b.a);
        }
}

// Pictures at their own size, faded, tinted and mirrored, over a target clipped on every
// side: every pixel as the one-pixel rule has it.
TEST(SoftBlend, PicturesBlendExactlyByTheOnePixelRule) {
    Rng rng(11);
    constexpr int W = 101, H = 40, PW = 77, PH = 23;
    const Image pic = mixed_picture(PW, PH, rng);
    const AlphaRuns runs(pic);
    struct Case {
        const char* what;
        uint8_t alpha;
        Pixel tint;
        bool flip_h, flip_v;
    };
    const Case cases[] = {
        {"plain", 255, {255, 255, 255, 255}, false, false},
        {"faded", 173, {255, 255, 255, 255}, false, false},
        {"faded far", 9, {255, 255, 255, 255}, false, false},
        {"tinted", 255, {200, 90, 255, 255}, false, false},
        {"faded and tinted", 120, {30, 250, 140, 255}, false, false},
        {"mirrored", 255, {255, 255, 255, 255}, true, false},
        {"mirrored and faded", 99, {255, 255, 255, 255}, true, false},
        {"upside down and faded", 201, {255, 255, 255, 255}, false, true},
        {"turned round, tinted and faded", 77, {180, 180, 40, 255}, true, true},
    };
    const Image bg = noise(W, H, rng);
    for (const Case& k : cases)
        for (const bool with_runs : {false, true}) {
            // Each case is drawn with and without the alpha runs against the same expectation: the
            // runs may change how the loops get there, never the pixels.
            const std::string what = std::string(k.what) + (with_runs ? " by runs" : "");
            Image got = bg, want = bg;
            const SoftBlend::Target t{got.data(), W, 3, 2, W - 5, H - 1};
            const int x0 = 9, y0 = 4;
            SoftBlend::Paint paint;
            paint.alpha = k.alpha, paint.tint = k.tint, paint.flip_h = k.flip_h, paint.flip_v = k.flip_v;
            // The destination is as large as the part drawn, so each target pixel takes exactly
            // one source pixel and the one-pixel rule applies without any sampling.
            SoftBlend::picture(t, pic, {0, 0, PW, PH}, {0, 0, PW, PH}, {float(x0), float(y0), PW, PH}, paint,
                               with_runs ? &runs : nullptr);
            for (int y = std::max(y0, t.y0); y < std::min(y0 + PH, t.y1); ++y)
                for (int x = std::max(x0, t.x0); x < std::min(x0 + PW, t.x1); ++x) {
                    // Mirroring counts from the far edge: with PW 77 and x0 9, column 9 takes
                    // source column 76 and column 85 takes column 0.
                    const int sx = k.flip_h ? PW - 1 - (x - x0) : x - x0, sy = k.flip_v ? PH - 1 - (y - y0) : y - y0;
                    want.set(x, y, over_one(want.get(x, y), pic.get(sx, sy), k.alpha, k.tint));
                }
            expect_same(got, want, what);
        }
}

TEST(SoftBlend, FillsAndLayersBlendExactlyByTheOnePixelRule) {
    Rng rng(5);
    constexpr int W = 67, H = 19;
    const Image bg = noise(W, H, rng);
    for (const Pixel c : {Pixel{8, 13, 41, 173}, Pixel{255, 255, 255, 1}, Pixel{200, 100, 0, 254}}) {
        Image got = bg, want = bg;
        // The rectangle spans 2.5 to 63.5 across, yet whole columns 2 to 62 are expected, each at
        // full weight: half-covered edges are not softened.
        SoftBlend::fill({got.data(), W, 0, 0, W, H}, {2.5f, 1, 61, 17}, c);
        for (int y = 1; y < 18; ++y)
            for (int x = 2; x < 63; ++x) want.set(x, y, fill_one(want.get(x, y), c));
        expect_same(got, want, "fill");
    }
    // A layer: colours already weighted by their opacity, as drawn onto clear pixels.
    Image layer = mixed_picture(W, H, rng);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Pixel p = layer.get(x, y);
            // Rounding down keeps each colour at or below its alpha, as a weighted layer needs:
            // 200 at alpha 120 becomes 94.
            layer.set(x, y, {uint8_t(down(p.r * p.a)), uint8_t(down(p.g * p.a)), uint8_t(down(p.b * p.a)), p.a});
        }
    // Taken after the weighting, so that the runs describe the pixels actually laid.
    const AlphaRuns runs(layer);
    Image got = bg, want = bg;
    SoftBlend::layer({got.data(), W, 1, 2, W - 3, H}, layer, runs);
    for (int y = 2; y < H; ++y)
        for (int x = 1; x < W - 3; ++x) want.set(x, y, layer_one(want.get(x, y), layer.get(x, y)));
    expect_same(got, want, "layer");
}

}  // namespace

namespace {

// Eight pixels at a time or four, every picture comes out the same: smoothly stretched,
// faded, tinted and mirrored ones, fills, layers and faded weights, over rows of every
// length.
TEST(SoftBlend, WideLoopsDrawAsTheNarrowOnes) {
    // Without wide vectors both passes would take the narrow loops and the comparison would prove
    // nothing.
    if (!WideBlend::available()) GTEST_SKIP() << "no wide vectors here";
    Rng rng(3);
    constexpr int W = 131, H = 57;
    const Image pic = mixed_picture(45, 29, rng), bg = noise(W, H, rng);
    const AlphaRuns runs(pic);
    Image layer(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The 45x29 picture is repeated to fill a layer as large as the target.
            const Pixel p = pic.get(x % 45, y % 29);
            layer.set(x, y, {uint8_t(down(p.r * p.a)), uint8_t(down(p.g * p.a)), uint8_t(down(p.b * p.a)), p.a});
        }
    const AlphaRuns layer_runs(layer);
    auto draw = [&](Image& img) {
        const SoftBlend::Target t{img.data(), W, 1, 1, W - 2, H};
        SoftBlend::Paint smooth;
        smooth.linear = true;
        // Enlarged, at its size and shrunk (smooth samples then lie far apart).
        for (const Rect at : {Rect{3.5f, 2.25f, 120, 50}, Rect{0, 0, 97, 61}, Rect{10, 4, 45, 29}, Rect{30.5f, 9, 17, 11}}) {
            SoftBlend::picture(t, pic, {0, 0, 45, 29}, {0, 0, 45, 29}, at, smooth, &runs);
            // Copied from `smooth` and then changed step by step: the second draw is smooth,
            // faded, tinted and mirrored, and the third keeps all that but samples without
            // smoothing and is upside down too.
            SoftBlend::Paint p = smooth;
            p.alpha = 140, p.tint = {250, 120, 40, 255}, p.flip_h = true;
            SoftBlend::picture(t, pic, {0, 0, 45, 29}, {2.5f, 1, 40, 27}, at, p, &runs);
            p.linear = false, p.flip_v = true;
            SoftBlend::picture(t, pic, {0, 0, 45, 29}, {0, 0, 45, 29}, at, p, &runs);
        }
        SoftBlend::fill(t, {5.5f, 3, 117, 40}, {20, 30, 90, 160});
        SoftBlend::layer(t, layer, layer_runs);
        // A weighted picture laid in part, either way round, at rows of odd lengths.
        for (const bool flip : {false, true}) SoftBlend::premultiplied(t, layer, layer_runs, {3, 2, 124, 50}, 2, 5, flip, !flip, flip);
        // Source and destination are the same row, so this also covers fading in place. Lengths go
        // from 125 to 129, leaving different remainders after groups of four or eight.
        for (int y = 0; y < H; y += 3) SoftBlend::faded_weighted(img.row(y) + 1, img.row(y) + 1, W - 2 - y % 5, 173);
        for (int y = 1; y < H; y += 3) {
            SoftBlend::faded_weighted(img.row(y), img.row(y), W, 90);
            // Starting at pixel 2, the longest run of 129 ends exactly on the row's last pixel,
            // 130.
            SoftBlend::weighted_over(img.row(y) + 2, W - 2 - y % 7, {200, 40, 90, 77});
        }
    };
    Image wide = bg, narrow = bg;
    draw(wide);
    // The switch outlasts this test, so it is turned back on before the comparison; left off,
    // later tests in the same process would run on the narrow loops.
    WideBlend::use(false);
    draw(narrow);
    WideBlend::use(true);
    expect_same(wide, narrow, "wide against narrow");
}

}  // namespace
