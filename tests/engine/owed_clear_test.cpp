#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/plain_copy_baseline.hpp"

using namespace engine;

namespace {

// Opaque and different at every pixel, so that a pixel left from the frame before shows.
TextureRef noise(int w, int h, int seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, {uint8_t(x * 7 + seed), uint8_t(y * 13 + seed * 3), uint8_t((x ^ y) + seed), 255});
    return Texture::from_image(std::move(img));
}

// Clear margins round a translucent and opaque middle.
TextureRef sprite(int side) {
    Image img(side, side);
    for (int y = 3; y < side - 3; ++y)
        for (int x = 3; x < side - 3; ++x) img.set(x, y, {240, 40, 90, uint8_t(x < side / 2 ? 120 : 255)});
    return Texture::from_image(std::move(img));
}

// Opaque but for a clear hole and a translucent band, as a ground picture is where other
// layers lie: drawn blended, it replaces the frame everywhere else.
TextureRef holed(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool hole = x >= 9 && x < 30 && y >= 5 && y < 21, band = y >= 40 && y < 43;
            img.set(x, y, {uint8_t(x * 5), uint8_t(200 - y), 60, uint8_t(hole ? 0 : band ? 100 : 255)});
        }
    return Texture::from_image(std::move(img));
}

int differing(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += !(a.get(x, y) == b.get(x, y));
    return n;
}

struct Scene {
    TextureRef ground = noise(70, 50, 5), sky = noise(300, 200, 9), figure = sprite(20), floor = holed(64, 48);
    TextureRef kept;  // a layer kept between frames, as the head-up display keeps its own

    // One frame: cleared, then each way of drawing, parts of it over pixels that nothing
    // else reaches and parts over copies that only half cover the squares the clear is
    // kept in. `settled` reads the frame right after the clear, which clears it at once.
    Image frame(Canvas& c, int n, bool settled) {
        c.clear({0.1f * float(n), 0.3f, 0.2f, 1});
        if (settled) c.read_pixels();
        DrawOptions copy;
        copy.blend = false;
        if (n == 3) {
            // Two copies that meet off the squares' grid cover the squares on their seam
            // between them; a sprite then blends across the seam and the pixels below
            // them, which neither covers, are cleared when something reaches them.
            c.draw(ground, {100.5f, 3}, copy);
            c.draw(ground, {170.5f, 3}, copy);
            c.draw(figure, {160, 40});
        }
        if (n == 0) {
            c.draw(sky, {-7, -5}, copy);  // everything, for the next frame to leave behind
        } else {
            c.draw(ground, {3.5f, 9.25f}, copy);  // off whole squares and pixels
            c.push_clip({40, 30, 37, 41});
            c.draw(ground, {30, 20}, copy);  // cut by the clip
            c.draw(figure, {60, 50});
            c.pop_clip();
            c.draw(figure, {150, 10});  // blended where nothing else is
            // Blended, opaque but for its gaps: off the squares' grid, then half under a
            // clip, then part of it from its middle and mirrored top to bottom.
            c.draw(floor, {180.5f, 2.25f});
            c.push_clip({100, 60, 43, 30});
            c.draw(floor, {95, 50});
            c.pop_clip();
            DrawOptions upside;
            upside.flip_v = true;
            c.draw_sub(floor, {7, 3, 40, 30}, {12, 140, 40, 30}, upside);
            c.draw(ground, {-20, 120}, copy);
            c.fill_rect({5, 100, 33, 7}, {0.9f, 0.9f, 0.1f, 0.5f});
            c.fill_rect({90, 70, 30, 30}, {0.2f, 0.1f, 0.9f, 0.6f}, {0.5f, 0.5f, 0.5f, 0.4f});
            c.fill_circle({200, 120}, 17, {0.1f, 0.9f, 0.3f, 0.7f});
            // A render target is drawn by the renderer itself, not in the canvas' memory.
            TextureRef target = c.make_target(24, 24);
            c.set_target(target);
            c.clear({0.8f, 0.2f, 0.2f, 0.5f});
            c.set_target(nullptr);
            c.draw(target, {230, 60});
            if (!kept && c.begin_layer()) {
                c.draw(ground, {100, 130}, copy);
                c.draw(figure, {180, 140});
                c.fill_rect({240, 100, 20, 40}, {1, 1, 1, 0.3f});
                kept = c.end_layer();
            }
            c.push_clip({0, 0, 130, float(c.height())});  // the layer cut through its opaque squares
            c.draw_layer(kept);
            c.pop_clip();
            if (n == 2) c.draw(ground, {150, 20}, copy);  // laid after the layer
        }
        return c.read_pixels();
    }
};

TEST(OwedClear, FramesComeOutAsOverAFullClear) {
    // Sizes that are and are not whole squares of the kept clear.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{272, 176}, {263, 171}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto owed = Canvas::offscreen(w, h), full = Canvas::offscreen(w, h);
        Scene a, b;
        for (int n = 0; n < 5; ++n) {
            SCOPED_TRACE("frame " + std::to_string(n));
            const Image got = a.frame(*owed, n, false), want = b.frame(*full, n, true);
            EXPECT_EQ(differing(got, want), 0);
        }
    }
}

TEST(OwedClear, APlainProgramDrawingOnTheCanvasTakesTheClearOver) {
    auto owed = Canvas::offscreen(96, 64), full = Canvas::offscreen(96, 64);
    const TextureRef tile = noise(32, 32, 2);
    const std::vector<PlainCopyBaseline::Piece> pieces{{tile, 0, 0, false}, {tile, 40, 20, true}};
    for (Canvas* c : {owed.get(), full.get()}) {
        // Ours drawn over with the plain program's pieces, then a clear of ours taken
        // over by the plain program's own.
        c->clear({0.5f, 0.5f, 0.5f, 1});
        if (c == full.get()) c->read_pixels();
        c->fill_rect({10, 10, 20, 20}, {1, 0, 0, 0.5f});
        PlainCopyBaseline::draw(*c, pieces);
        c->present();
        c->clear({0.5f, 0.5f, 0.5f, 1});
        if (c == full.get()) c->read_pixels();
        PlainCopyBaseline::clear(*c, {0, 0, 1, 1});
        PlainCopyBaseline::draw(*c, pieces);
        c->present();
    }
    const Image got = owed->read_pixels();
    EXPECT_EQ(differing(got, full->read_pixels()), 0);
    EXPECT_EQ(got.get(90, 60), (Pixel{0, 0, 255, 255}));
}

}  // namespace
