#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/gfx/canvas.hpp"
#include "support/gl_window.hpp"

using namespace engine;

namespace {

TextureRef translucent(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set(x, y, {uint8_t(x * 20), uint8_t(250 - y * 15), 90, uint8_t(60 + (x * y) % 190)});
    return Texture::from_image(std::move(img));
}

void background(Canvas& c) {
    c.clear({0.1f, 0.2f, 0.3f, 1});
    for (int x = 0; x < c.width(); x += 5) c.fill_rect({float(x), 0, 2, float(c.height())}, {0.9f, 0.6f, 0.2f, 1});
}

int differing(const Image& a, const Image& b, int by) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Pixel p = a.get(x, y), q = b.get(x, y);
            n += std::abs(p.r - q.r) > by || std::abs(p.g - q.g) > by || std::abs(p.b - q.b) > by;
        }
    return n;
}

// Panels at both sides with translucent pictures and fills over them, and a picture drawn
// into a target of its own on the way, as the head-up display's panels are.
TEST(WindowLayer, LaysDownWhatWasDrawnIntoIt) {
    auto win = tavri::test::gl_window(320, 200);
    if (!win) GTEST_SKIP() << "no OpenGL without a display here";
    Canvas& c = win->canvas();
    const TextureRef pic = translucent(12, 10);
    auto panels = [&](Canvas& k) {
        k.push_transform({{3, 2}, 1.5f});
        for (float x : {4.f, 170.f}) {
            k.fill_rect({x, 10, 30, 100}, {0.2f, 0.1f, 0.05f, 0.8f});
            k.draw(pic, {x + 5, 20});
            k.fill_rect({x + 2, 60, 20, 6}, {0.9f, 0.9f, 1, 0.5f});
        }
        k.fill_rect({20, 120, 60, 20}, {0.3f, 0.6f, 0.9f, 0.7f});  // past the bottom edge
        const TextureRef own = k.make_target(16, 16);
        k.set_target(own);
        k.clear({0, 0.8f, 0, 0.6f});
        k.set_target(nullptr);
        k.draw(own, {60, 80});
        k.pop_transform();
    };
    background(c);
    panels(c);
    const Image direct = c.read_pixels();

    c.begin_noting();
    panels(c);
    c.end_noting();
    ASSERT_TRUE(c.begin_layer());
    panels(c);
    const TextureRef layer = c.end_layer();
    ASSERT_TRUE(layer);
    background(c);
    c.draw_layer(layer);
    const Image laid = c.read_pixels();
    EXPECT_EQ(differing(direct, laid, 2), 0);
    // The panels were drawn, not just the background twice.
    background(c);
    EXPECT_GT(differing(c.read_pixels(), laid, 2), 1000);
}

// A big picture that is mostly empty is drawn only where it shows, and comes out as the
// whole picture drawn at once does (here: the same pixels drawn from a render target).
TEST(WindowLayer, MostlyEmptyPicturesComeOutWhole) {
    auto win = tavri::test::gl_window(800, 600);
    if (!win) GTEST_SKIP() << "no OpenGL without a display here";
    Canvas& c = win->canvas();
    Image img(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const int dx = x - 70, dy = y - 50;
            // A bar ends on the edge of a square of which nothing else shows.
            const bool in = dx * dx + dy * dy < 900 || (x > 150 && y > 90 && x < 165) || (x >= 100 && x < 128 && y >= 4 && y < 11);
            img.set(x, y, in ? Pixel{uint8_t(x), uint8_t(y * 2), 40, uint8_t(100 + (x % 7) * 20)} : Pixel{0, 0, 0, 0});
        }
    const TextureRef pic = Texture::from_image(img);
    const TextureRef whole = c.make_target(200, 120);
    c.set_target(whole);
    c.clear({0, 0, 0, 0});
    DrawOptions copy;
    copy.blend = false;
    c.draw(pic, {0, 0}, copy);
    c.set_target(nullptr);
    DrawOptions smooth;
    smooth.filter = Filter::linear;
    auto shot = [&](const TextureRef& t) {
        background(c);
        c.draw_sub(t, {3, 2, 190, 113}, {20.5f, 10.25f, 730, 520}, smooth);
        return c.read_pixels();
    };
    const Image parts = shot(pic), at_once = shot(whole);
    EXPECT_EQ(differing(parts, at_once, 1), 0);
    background(c);
    EXPECT_GT(differing(c.read_pixels(), parts, 2), 5000);
}

}  // namespace
