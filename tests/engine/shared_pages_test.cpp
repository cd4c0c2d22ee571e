/*
 * Draws pictures through window-like offscreen canvases and checks that keeping them on shared
 * pages changes no pixel and that the number of pages stays bounded. The first test runs each way
 * of drawing twice over the same striped background, with sharing off and then on, and compares
 * the images read back. The other two load the pages with pictures that are dropped at once or all
 * kept, and look at the page count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/gfx/canvas.hpp"

using namespace engine;

namespace {

// A picture whose pixels differ everywhere, edges included, with some translucency.
TextureRef pattern(int w, int h, Filter f = Filter::nearest, int seed = 0, bool opaque = false) {
    // The casts wrap at 256, so wide pictures repeat their values: a pixel that isn't made opaque
    // has alpha 222 at x = 12 but 10 at x = 16.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, {uint8_t(40 + x * 37 + seed), uint8_t(200 - y * 29), uint8_t((x + y) * 53 + seed),
                           uint8_t(opaque || (x + y + seed) % 3 == 0 ? 255 : 90 + x * 11)});
    return Texture::from_image(std::move(img), f);
}

void background(Canvas& c) {
    c.clear({0.1f, 0.2f, 0.3f, 1});
    for (int x = 0; x < c.width(); x += 5) c.fill_rect({float(x), 0, 2, float(c.height())}, {0.9f, 0.6f, 0.2f, 1});
}

// Each call makes a new canvas, so nothing one case draws is left for the next.
Image drawn(bool shared, const std::function<void(Canvas&)>& draw) {
    auto c = Canvas::offscreen_as_window(120, 90, shared);
    background(*c);
    draw(*c);
    return c->read_pixels();
}

TEST(SharedPages, PicturesDrawAsFromTexturesOfTheirOwn) {
    const TextureRef a = pattern(13, 9), b = pattern(7, 11, Filter::nearest, 5), smooth = pattern(9, 6, Filter::linear);
    const TextureRef sheet = pattern(40, 30, Filter::nearest, 9);
    // The software renderer rounds translucent flips of a part of a texture apart from
    // flips of a whole one; a window's renderer flips both alike.
    const TextureRef solid = pattern(13, 9, Filter::nearest, 3, true), solid2 = pattern(7, 11, Filter::nearest, 4, true);
    const TextureRef piece = Texture::region(sheet, 11, 7, 12, 10);
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
    } cases[] = {
        {"copies of two pictures in turn",
         [&](Canvas& c) {
             for (int i = 0; i < 6; ++i) c.draw(i % 2 ? a : b, {float(3 + i * 17), float(4 + i * 9)});
         }},
        {"mirrored both ways",
         [&](Canvas& c) {
             DrawOptions o;
             o.flip_h = true;
             c.draw(solid, {10, 10}, o);
             o.flip_v = true;
             c.draw(solid2, {40, 20}, o);
             // The options carry over between draws: mirrored sideways first, then both ways, and
             // from here top to bottom alone.
             o.flip_h = false;
             c.draw(solid, {70, 40}, o);
         }},
        {"tinted, faded and unblended",
         [&](Canvas& c) {
             DrawOptions o;
             o.modulate = {0.5f, 1, 0.25f, 0.6f};
             c.draw(a, {5, 30}, o);
             DrawOptions copy;
             copy.blend = false;
             c.draw(b, {60, 30}, copy);
         }},
        {"part of a region of a sheet, stretched",
         [&](Canvas& c) {
             c.draw_sub(piece, {2, 1, 8, 6}, {20, 40, 24, 18});
             c.draw_rect(sheet, {70, 5, 40, 30});
         }},
        {"smooth stretching up to the edges", [&](Canvas& c) { c.draw_rect(smooth, {10.5f, 50.25f, 50, 33}); }},
        {"textured triangles",
         [&](Canvas& c) {
             c.triangles({{{10, 10}, {1, 1, 1, 1}}, {{70, 20}, {1, 1, 1, 1}}, {{30, 80}, {1, 0.5f, 1, 0.8f}}}, a,
                         {{0, 0}, {1, 0.2f}, {0.3f, 1}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image own = drawn(false, c.draw), shared = drawn(true, c.draw);
        ASSERT_EQ(own.width(), shared.width());
        // Counted rather than checked pixel by pixel, so a failing case reports once, with the
        // size of the damage.
        int differ = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) differ += own.get(x, y) != shared.get(x, y);
        EXPECT_EQ(differ, 0);
        // The background's stripe at x = 0 covers this pixel, so two canvases that both read back
        // empty can't pass as equal.
        EXPECT_NE(own.get(0, 0), Pixel{}) << "nothing drawn";
    }
}

TEST(SharedPages, RoomOfFreedPicturesIsUsedAgain) {
    auto c = Canvas::offscreen_as_window(64, 64);
    // Text lines come and go all the time: far more of them than a page holds.
    for (int i = 0; i < 3000; ++i) {
        // The reference ends with each pass. Sizes run from 300x20 to 396x28 and repeat only after
        // 873 passes, so freed room has to serve pictures of other sizes.
        const TextureRef line = pattern(300 + i % 97, 20 + i % 9, Filter::nearest, i);
        c->draw(line, {0, 0});
    }
    // Exactly one: zero would mean that the lines never went onto a page at all.
    EXPECT_EQ(c->shared_page_count(), 1u);
}

TEST(SharedPages, PicturesWithoutRoomStillDraw) {
    auto c = Canvas::offscreen_as_window(40, 40);
    // Far more big pictures than the pages hold, all kept: the pages stop growing and the
    // pictures past them keep textures of their own.
    std::vector<TextureRef> kept;
    for (int i = 0; i < 40; ++i) {
        kept.push_back(pattern(1000, 1000, Filter::nearest, i));
        c->draw(kept.back(), {0, 0});
    }
    EXPECT_LE(c->shared_page_count(), 4u);
    // Made while `kept` still holds the other forty, so no room comes free for it; the fresh
    // canvas below draws the same picture with its pages empty.
    const TextureRef last = pattern(1000, 1000, Filter::nearest, 77);
    background(*c);
    c->draw(last, {-3, -2});
    const Image without_room = c->read_pixels();
    auto fresh = Canvas::offscreen_as_window(40, 40);
    background(*fresh);
    fresh->draw(last, {-3, -2});
    const Image on_a_page = fresh->read_pixels();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(without_room.get(x, y), on_a_page.get(x, y)) << x << "," << y;
}

}  // namespace
