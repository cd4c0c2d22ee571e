/*
 * Checks that the canvas's own triangle fill and the renderer's give identical images, with no
 * tolerance. Each test hands a drawing callback to both_ways, which runs it over the same
 * patterned background on both canvases and reads back the pair for expect_same to compare. The
 * first test uses chosen shapes with awkward edges, the second random triangles from a fixed seed,
 * so a failing round can be repeated. The callback runs once per canvas and must draw the same
 * thing both times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/gfx/canvas.hpp"

using namespace engine;

namespace {

// A background of checks in many colours, so that blending and rounding show.
void checks(Canvas& c) {
    c.clear({0.1f, 0.2f, 0.3f, 1});
    // Rows start at x 0 and 4 in turn and squares sit 8 apart, which leaves gaps of the clear
    // colour. Opacity is 0.5, 0.67 or 0.83 by x modulo 3, so no square fully hides what is beneath
    // it.
    for (int y = 0; y < c.height(); y += 4)
        for (int x = (y / 4) % 2 * 4; x < c.width(); x += 8)
            c.fill_rect({float(x), float(y), 4, 4}, {float(x) / 96.f, 0.6f, float(y) / 80.f, 0.5f + float(x % 3) / 6.f});
}

// The same drawing on a canvas that fills its one-coloured triangles itself and on one
// that leaves every triangle to the renderer.
std::pair<Image, Image> both_ways(const std::function<void(Canvas&)>& draw, const Rect* clip = nullptr) {
    auto own = Canvas::offscreen(96, 80), renderer = Canvas::offscreen_as_window(96, 80);
    for (Canvas* c : {own.get(), renderer.get()}) {
        checks(*c);
        // The clip goes on after the background, so pixels outside it must still show the checks
        // in both images.
        if (clip) c->push_clip(*clip);
        draw(*c);
        if (clip) c->pop_clip();
    }
    return {own->read_pixels(), renderer->read_pixels()};
}

void expect_same(const Image& a, const Image& b) {
    // A failed ASSERT leaves only this function, so the caller's loop goes on to its next case.
    ASSERT_EQ(a.width(), b.width());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.get(x, y), b.get(x, y)) << x << "," << y;
}

TEST(FlatShapes, FillThePixelsTheRenderersTrianglesFill) {
    // Both inks are translucent, so a pixel painted twice where two triangles meet would differ
    // from one painted once.
    const Color ink{0.2f, 0.9f, 0.5f, 0.6f}, edge{1, 1, 1, 0.8f};
    const Rect clip{13.4f, 9.6f, 51, 40};
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
        const Rect* clip = nullptr;
    } cases[] = {
        {"disc on a pixel corner", [&](Canvas& c) { c.fill_circle({40, 30}, 9, ink); }},
        {"disc between pixels", [&](Canvas& c) { c.fill_circle({40.3f, 30.7f}, 6.4f, ink); }},
        {"opaque disc", [&](Canvas& c) { c.fill_circle({20.5f, 20.25f}, 12, {0.8f, 0.1f, 0.1f, 1}); }},
        {"rounded box with a border", [&](Canvas& c) { c.rounded_box({10.4f, 12.6f, 50, 31.5f}, 7, ink, edge, 2); }},
        {"ring", [&](Canvas& c) { c.ring({48, 40}, 10, 14.5f, ink); }},
        {"line", [&](Canvas& c) { c.line({5.5f, 70}, {80, 20.25f}, ink, 1.5f); }},
        {"upright line", [&](Canvas& c) { c.line({30.5f, 5}, {30.5f, 60.3f}, ink, 1.5f); }},
        {"level line", [&](Canvas& c) { c.line({4, 33.7f}, {90.2f, 33.7f}, ink, 3); }},
        // Edges through pixel centres on many rows, on whole pixels and between them.
        {"fan of streaks", [&](Canvas& c) {
             for (int k = 0; k < 24; ++k) {
                 // The angle grows by 0.26 radians a line and ends at 5.98, just short of a full
                 // turn, so the streaks point nearly all the way round. Odd ones start half a
                 // pixel to the right.
                 const float a = float(k) * 0.13f, off = k % 2 ? 0.5f : 0;
                 c.line({48 + off, 40}, {48 + off + 38 * std::cos(a * 2), 40 + 38 * std::sin(a * 2)}, ink, 1.5f);
             }
         }},
        {"edges through pixel centres every few rows", [&](Canvas& c) {
             std::vector<Vertex> v, w;
             const int steps[][2] = {{1, 3}, {3, 1}, {3, 5}, {5, 3}, {1, 5}, {5, -1}, {-3, 5}, {7, 3}};
             for (int k = 0; k < 8; ++k) {
                 // The steps are tripled: {1, 3} becomes an edge 3 across and 9 down, which moves
                 // a third of a pixel per row and meets the same place within a pixel every third
                 // row.
                 const float x = float(6 + 11 * (k % 4)), y = float(4 + 38 * (k / 4)), dx = float(3 * steps[k][0]),
                             dy = float(3 * steps[k][1]);
                 for (Vec2 p : {Vec2{x, y}, {x + dx, y + dy}, {x + 12, y + 30}}) v.push_back({p, ink});
                 // The same triangle 40 pixels to the right with its last two corners swapped,
                 // which reverses the winding. It goes in a separate list because each list must
                 // hold one colour.
                 for (Vec2 p : {Vec2{x + 40, y}, {x + 52, y + 30}, {x + 40 + dx, y + dy}}) w.push_back({p, edge});
             }
             c.triangles(v);
             c.triangles(w);
         }},
        {"diagonal streaks", [&](Canvas& c) {
             for (int k = 0; k < 6; ++k) {
                 c.line({float(4 + 10 * k), 5}, {float(34 + 10 * k), 35 + float(k)}, ink, 2);
                 c.line({float(60 - 7 * k), 40}, {float(40 - 7 * k), 78}, ink, 1);
             }
         }},
        {"polygon", [&](Canvas& c) { c.fill_polygon({{10, 10}, {60.5f, 14}, {30, 30.5f}, {70, 70}, {5, 50}}, edge); }},
        {"clear ink", [&](Canvas& c) { c.fill_circle({40, 30}, 9, {1, 0, 0, 0}); }},
        {"past the edges", [&](Canvas& c) { c.fill_circle({-3.6f, 78.2f}, 20, ink); }},
        {"clipped", [&](Canvas& c) { c.fill_circle({20.5f, 20.25f}, 15, ink); }, &clip},
        {"scaled", [&](Canvas& c) {
             // The scale of 1.5 makes the radius of 8 cover 12 pixels, so the edge is tested at
             // its size on the canvas and not as given.
             c.push_transform({{3.5f, 1}, 1.5f});
             c.fill_circle({20, 20}, 8, ink);
             c.pop_transform();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [own, renderer] = both_ways(c.draw, c.clip);
        expect_same(own, renderer);
    }
}

TEST(FlatShapes, RandomTrianglesComeOutAsTheRenderersDo) {
    // Corners on whole pixels, between them and far past the canvas, in both windings,
    // pairs that make upright rectangles, which the renderer fills another way, and pairs
    // that share a diagonal.
    Rng rng(36);
    // The remainders of the round number choose the variant, so the trace of a failing round tells
    // which kind of corners, shape, opacity and clip it had.
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<Vertex> tris;
        const Color ink{float(rng.randf()), float(rng.randf()), float(rng.randf()),
                        round % 5 == 0 ? 1.f : float(rng.randf())};
        for (int k = 0; k < 4; ++k) {
            // Odd rounds floor each coordinate to a whole pixel, even rounds keep the fraction.
            auto at = [&](double lo, double hi) { return float(round % 2 ? std::floor(rng.randf_range(lo, hi)) : rng.randf_range(lo, hi)); };
            if (k == 3 && round % 3 == 0) {
                // The sides are at least one pixel long even after flooring, so the rectangle is
                // never empty.
                const float x0 = at(-5, 60), y0 = at(-5, 50), x1 = x0 + at(1, 40), y1 = y0 + at(1, 30);
                for (Vec2 p : {Vec2{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}}) tris.push_back({p, ink});
                continue;
            }
            if (k == 2 && round % 3 == 1) {
                // Two triangles on one diagonal, (a, b, c) and (a, c, d), as a line's band
                // is drawn: mostly a convex shape, sometimes folded or hollow.
                const Vec2 a{at(-5, 90), at(-5, 75)}, b{at(-5, 90), at(-5, 75)}, c{at(-5, 90), at(-5, 75)},
                    d{at(-5, 90), at(-5, 75)};
                for (Vec2 p : {a, b, c, a, c, d}) tris.push_back({p, ink});
                continue;
            }
            // Every seventh round lets corners lie up to 300 pixels outside the canvas, x from
            // -300 to 396, where long edges cross it at a distance from their ends.
            const double far = round % 7 == 0 ? 300 : 20;
            for (int i = 0; i < 3; ++i) tris.push_back({{at(-far, 96 + far), at(-far, 80 + far)}, ink});
        }
        // Drawn from the generator in every round, used or not, so the clip choice below doesn't
        // shift the random numbers of later rounds.
        const Rect clip{float(rng.randf_range(0, 30)), float(rng.randf_range(0, 30)), 50, 40};
        const auto [own, renderer] = both_ways([&](Canvas& c) { c.triangles(tris); }, round % 4 == 0 ? &clip : nullptr);
        expect_same(own, renderer);
    }
}

}  // namespace
