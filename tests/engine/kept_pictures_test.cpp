#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/soft_blend.hpp"
#include "engine/gfx/texture_source.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/nine_patch_panel.hpp"
#include "engine/ui/texture_rect.hpp"

using namespace engine;

namespace {

// A background of stripes, so that blending shows.
void stripes(Canvas& c) {
    c.clear({0.1f, 0.2f, 0.3f, 1});
    for (int x = 0; x < c.width(); x += 6) c.fill_rect({float(x), 0, 3, float(c.height())}, {0.9f, 0.6f, 0.2f, 1});
}

// Drawn over the stripes three times: the first draw is the renderer's own, the later
// ones come from what the canvas kept of it.
std::vector<Image> three_draws(const std::function<void(Canvas&)>& draw, const Rect* clip = nullptr) {
    auto canvas = Canvas::offscreen(96, 80);
    std::vector<Image> out;
    for (int i = 0; i < 3; ++i) {
        stripes(*canvas);
        if (clip) canvas->push_clip(*clip);
        draw(*canvas);
        if (clip) canvas->pop_clip();
        out.push_back(canvas->read_pixels());
    }
    return out;
}

// A picture with clear, translucent and opaque pixels in no order.
TextureRef mottled(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = (x * 37 + y * 91) % 7;
            img.set(x, y, {uint8_t(30 * v), uint8_t(255 - 20 * x), uint8_t(10 * y), uint8_t(v == 0 ? 0 : v > 4 ? 255 : 60 * v)});
        }
    return Texture::from_image(std::move(img), Filter::linear);
}

TEST(KeptStretches, DrawTheSamePixelsAsStretchingAnew) {
    const TextureRef pic = mottled(13, 9);
    const Rect clip{20, 10, 40, 50};
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
        const Rect* clip = nullptr;
    } cases[] = {
        {"enlarged", [&](Canvas& c) { c.draw_rect(pic, {4, 6, 52, 36}); }},
        {"enlarged between pixels", [&](Canvas& c) { c.draw_rect(pic, {4.4f, 6.7f, 51.3f, 35.2f}); }},
        {"shrunk", [&](Canvas& c) { c.draw_rect(pic, {10.5f, 3, 9, 6.5f}); }},
        {"part of it, faded and tinted",
         [&](Canvas& c) {
             DrawOptions o;
             o.modulate = {0.5f, 1, 0.8f, 0.7f};
             c.draw_sub(pic, {2.5f, 1, 7, 6}, {8, 8, 60, 44}, o);
         }},
        {"mirrored both ways",
         [&](Canvas& c) {
             DrawOptions o;
             o.flip_h = o.flip_v = true;
             c.draw_rect(pic, {3.2f, 2, 70, 50}, o);
         }},
        {"under a clip", [&](Canvas& c) { c.draw_rect(pic, {4.4f, 6.7f, 80, 60}); }, &clip},
        {"at the head-up scale", [&](Canvas& c) {
             c.push_transform({{0, 0}, 1.5f});
             c.draw_rect(pic, {3, 5, 20, 20});
             c.pop_transform();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto img = three_draws(c.draw, c.clip);
        const auto bare = three_draws([](Canvas&) {}, c.clip);
        int changed = 0;
        for (int y = 0; y < img[0].height(); ++y)
            for (int x = 0; x < img[0].width(); ++x) {
                ASSERT_EQ(img[0].get(x, y), img[1].get(x, y)) << x << "," << y;
                ASSERT_EQ(img[1].get(x, y), img[2].get(x, y)) << x << "," << y;
                changed += img[0].get(x, y) != bare[0].get(x, y);
            }
        EXPECT_GT(changed, 20);
    }
    // Another picture of the same size drawn alike is its own.
    const TextureRef other = Texture::from_image(Image(13, 9, {255, 0, 0, 255}), Filter::linear);
    const auto img = three_draws([&](Canvas& c) {
        c.draw_rect(pic, {4, 6, 52, 36});
        c.draw_rect(other, {4, 6, 52, 36});
    });
    EXPECT_EQ(img[2].get(30, 20), (Pixel{255, 0, 0, 255}));
}

// A part of a picture laid faded somewhere.
struct FadeCase {
    const char* what;
    Rect src, dest;
    bool flip_h = false, flip_v = false;
    float alpha = 0.45f;
};

// Big pictures laid faded come from a copy weighted by the faded opacity: every pixel as
// the plain faded blend lays it, mirrored, in part, between pixels, clipped and past the
// canvas' edges, the first time and from what was kept.
TEST(KeptFades, LayThePixelsTheFadedBlendLays) {
    // Mottled, with long stretches of one colour, opaque and not, clear ones and an
    // opaque band whose every pixel differs.
    Image img = mottled(70, 60)->source()->image;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 70; ++x) {
            if (x >= 40 && y < 30) img.set(x, y, {40, 70, 200, 120});
            if (y >= 50 && x < 45) img.set(x, y, {230, 20, 20, 255});
            if (x < 20 && y < 12) img.set(x, y, {0, 0, 0, 0});
            if (y >= 40 && y < 44) img.set(x, y, {uint8_t(3 * x), uint8_t(200 - x), uint8_t(7 * y), 255});
        }
    const TextureRef pic = Texture::from_image(std::move(img));
    const FadeCase cases[] = {
        {"whole", {0, 0, 70, 60}, {9, 7, 70, 60}},
        {"between pixels", {0, 0, 70, 60}, {9.6f, 7.3f, 70, 60}},
        {"mirrored", {0, 0, 70, 60}, {20, 3, 70, 60}, true},
        {"upside down", {0, 0, 70, 60}, {20, 3, 70, 60}, false, true},
        {"turned round, faint", {0, 0, 70, 60}, {-11.5f, 30, 70, 60}, true, true, 0.02f},
        {"in part", {5, 8, 64, 50}, {40, 30, 64, 50}, true},
        {"nearly opaque", {0, 0, 70, 60}, {-20, -15, 70, 60}, false, false, 0.99f},
    };
    const Rect clip{6.4f, 4.5f, 80, 70};
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.what);
        DrawOptions o;
        o.modulate.a = c.alpha, o.flip_h = c.flip_h, o.flip_v = c.flip_v, o.filter = Filter::nearest;
        auto canvas = Canvas::offscreen(96, 80);
        stripes(*canvas);
        Image want = canvas->read_pixels();
        SoftBlend::Paint paint;
        paint.alpha = to_byte(c.alpha), paint.flip_h = c.flip_h, paint.flip_v = c.flip_v;
        const Rect device = c.dest;
        const Rect cut = clip.intersect({0, 0, 96, 80});
        const SoftBlend::Target t{want.data(), 96, int(std::lround(cut.x)), int(std::lround(cut.y)),
                                  int(std::lround(cut.x)) + int(std::lround(cut.w)),
                                  int(std::lround(cut.y)) + int(std::lround(cut.h))};
        for (int i = 0; i < 2; ++i) {
            canvas->push_clip(clip);
            canvas->draw_sub(pic, c.src, c.dest, o);
            canvas->pop_clip();
            SoftBlend::picture(t, pic->source()->image, {0, 0, 70, 60}, c.src, device, paint);
            // The fade kept, or one step off, which makes it again.
            if (c.alpha < 0.5f) o.modulate.a = c.alpha + (i == 0 ? 1.f / 255 : 0), paint.alpha = to_byte(o.modulate.a);
        }
        const Image got = canvas->read_pixels();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 96; ++x) ASSERT_EQ(got.get(x, y), want.get(x, y)) << x << "," << y;
    }
}

// A big picture laid over a colour comes out as the colour filled and the picture laid
// over it, each channel within the rounding of the two blends (two steps at most): faded
// or not, mirrored, upside down, in part, clipped and past the edges, with its clear
// pixels showing the colour, the first time, from what was kept and when the colour
// changes. Nothing outside its rectangle changes. A picture of one colour and a fill of
// that colour, both over the same colour, are alike to the pixel, so the two meet
// without a seam.
TEST(KeptFades, LaidOverAColourAsOneLayer) {
    Image img = mottled(70, 60)->source()->image;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 70; ++x) {
            if (x >= 40 && y < 30) img.set(x, y, {40, 70, 200, 120});
            if (x < 20 && y < 12) img.set(x, y, {0, 0, 0, 0});
        }
    const TextureRef pic = Texture::from_image(std::move(img));
    const FadeCase cases[] = {
        {"whole", {0, 0, 70, 60}, {9, 7, 70, 60}},
        {"at full strength", {0, 0, 70, 60}, {9, 7, 70, 60}, false, false, 1},
        {"mirrored", {0, 0, 70, 60}, {20, 3, 70, 60}, true},
        {"turned round", {0, 0, 70, 60}, {-11, 30, 70, 60}, true, true, 0.8f},
        {"in part", {5, 8, 64, 50}, {40, 30, 64, 50}, true},
    };
    const Rect clip{6, 5, 80, 70};
    const Color colours[] = {{0.35f, 0.4f, 0.48f, 0.14f}, {0.9f, 0.2f, 0.1f, 0.6f}};
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.what);
        DrawOptions o;
        o.modulate.a = c.alpha, o.flip_h = c.flip_h, o.flip_v = c.flip_v, o.filter = Filter::nearest;
        auto one = Canvas::offscreen(96, 80), two = Canvas::offscreen(96, 80);
        for (int i = 0; i < 3; ++i) {
            stripes(*one), stripes(*two);
            DrawOptions over = o;
            over.under = colours[i / 2];
            for (Canvas* canvas : {one.get(), two.get()}) canvas->push_clip(clip);
            one->draw_sub(pic, c.src, c.dest, over);
            two->fill_rect(c.dest, colours[i / 2]);
            two->draw_sub(pic, c.src, c.dest, o);
            for (Canvas* canvas : {one.get(), two.get()}) canvas->pop_clip();
            const Image got = one->read_pixels(), want = two->read_pixels();
            int changed = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 96; ++x) {
                    const Pixel g = got.get(x, y), w = want.get(x, y);
                    const Vec2 at{x + 0.5f, y + 0.5f};
                    if (!clip.contains(at) || !c.dest.contains(at)) {
                        ASSERT_EQ(g, w) << x << "," << y;
                        continue;
                    }
                    for (int k = 0; k < 4; ++k) ASSERT_LE(std::abs(int((&g.r)[k]) - int((&w.r)[k])), 2) << x << "," << y;
                    changed += g != w;
                }
            EXPECT_LT(changed, 96 * 80 / 2);
        }
    }

    Image flat(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) flat.set(x, y, {200, 90, 30, 255});
    const TextureRef swatch = Texture::from_image(std::move(flat));
    for (const float alpha : {0.68f, 0.2f, 1.f}) {
        SCOPED_TRACE(alpha);
        auto a = Canvas::offscreen(96, 80), b = Canvas::offscreen(96, 80);
        stripes(*a), stripes(*b);
        DrawOptions o;
        o.modulate.a = alpha, o.under = colours[0];
        a->draw_rect(swatch, {10, 5, 64, 64}, o);
        b->fill_rect({10, 5, 64, 64}, {200 / 255.f, 90 / 255.f, 30 / 255.f, alpha}, colours[0]);
        const Image got = a->read_pixels(), want = b->read_pixels();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 96; ++x) ASSERT_EQ(got.get(x, y), want.get(x, y)) << x << "," << y;
    }
}

}  // namespace

// A plain rectangle of one colour.
class Swatch : public Control {
public:
    Color colour;
    void draw(Canvas& c) override { c.fill_rect(global_rect(), colour); }
};

// Each frame drawn from the kept picture looks as drawing the subtree anew, whatever
// changed in it or under it since.
TEST(KeptPicture, DrawsAsTheSubtreeDrawnAnew) {
    GuiRoot root{{120, 90}};
    auto* under = root.top().add<Swatch>();
    under->set_rect({0, 0, 120, 90});
    under->colour = {0.3f, 0.5f, 0.7f, 1};
    auto* kept = root.top().add<Control>();
    kept->keep_picture = true;
    kept->scale = 1.5f;
    kept->set_rect({0, 0, 80, 60});
    auto* panel = kept->add<NinePatchPanel>(Texture::from_image(Image(12, 12, {240, 200, 120, 150}), Filter::linear),
                                            Margins{4});
    panel->set_rect({5, 5, 50, 30});
    auto* picture = kept->add<TextureRect>(mottled(13, 9));
    picture->set_rect({10.3f, 8, 30, 20});
    auto* ink = kept->add<Swatch>();
    ink->set_rect({30, 20, 12, 9});
    ink->colour = {1, 0.2f, 0.1f, 0.5f};
    ink->add<Swatch>()->colour = {0, 0, 0, 1};  // an opaque square over the translucent one
    ink->children().back()->set_rect({2, 2, 3, 3});

    auto canvas = Canvas::offscreen(120, 90);
    auto frame = [&] {
        root.layout();
        canvas->clear({0, 0, 0, 1});
        root.draw(*canvas);
        return canvas->read_pixels();
    };
    auto anew = [&] {
        kept->keep_picture = false;
        const Image img = frame();
        kept->keep_picture = true;
        return img;
    };
    auto expect_alike = [](const Image& a, const Image& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const Pixel p = a.get(x, y), q = b.get(x, y);
                ASSERT_NEAR(p.r, q.r, 1) << x << "," << y;
                ASSERT_NEAR(p.g, q.g, 1) << x << "," << y;
                ASSERT_NEAR(p.b, q.b, 1) << x << "," << y;
                ASSERT_NEAR(p.a, q.a, 1) << x << "," << y;
            }
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"first frame", [] {}},
        {"second frame makes the picture", [] {}},
        {"third frame draws it", [] {}},
        {"a colour inside changes", [&] { ink->colour = {0.1f, 0.9f, 0.2f, 0.7f}; }},
        {"a piece moves", [&] { picture->set_position({14, 12}); }},
        {"a piece is hidden", [&] { panel->visible = false; }},
        {"what lies under changes", [&] { under->colour = {0.9f, 0.9f, 0.1f, 1}; }},
        {"the whole moves", [&] { kept->set_position({7, 3}); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const Image kept_frame = frame();
        const Image fresh = frame();  // the same again, now from what was kept
        expect_alike(kept_frame, anew());
        expect_alike(fresh, anew());
    }
}
