#include <gtest/gtest.h>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/gallery/widget_gallery.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/text_painter.hpp"

using namespace engine;

namespace {

FontLibrary& fonts() {
    FontLibrary& f = FontLibrary::global();
    f.use_default_faces(TAVRI_TEST_PACKAGE_DIR);
    return f;
}

int opaque_pixels(const TextureRef& t) {
    if (!t) return 0;
    Image img = t->to_image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.get(x, y).a > 128;
    return n;
}

bool same_pixels(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.get(x, y) != b.get(x, y)) return false;
    return true;
}

// The rightmost column with any ink, -1 when there is none.
int rightmost_ink(const Image& img) {
    int right = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.get(x, y).a > 0) right = std::max(right, x);
    return right;
}

TEST(Text, EveryScriptHasItsGlyphs) {
    FontLibrary& f = fonts();
    Font font;
    font.size = 20;
    ASSERT_TRUE(f.usable(font));
    // A letter the faces lack would come out as the same box as an unassigned code point.
    Image missing = f.render(font, "\uE000", {1, 1, 1, 1})->to_image();
    for (const char* s : {"\u0141", "\u017c", "\u0119", "\u0e01", "\u0e2a", "a"}) {
        SCOPED_TRACE(s);
        TextureRef t = f.render(font, s, {1, 1, 1, 1});
        ASSERT_TRUE(t);
        EXPECT_GT(opaque_pixels(t), 5);
        EXPECT_FALSE(same_pixels(t->to_image(), missing));
    }
}

TEST(Text, EveryLanguageFaceDrawsTheSymbolsOfTheOthers) {
    FontLibrary& f = fonts();
    const std::string dir = std::string(TAVRI_TEST_PACKAGE_DIR) + "/assets/fonts/";
    // The Thai face has no arrows: the back buttons would show a box in Thai.
    for (const char* face : {"ui_default.ttf", "ui_pl.ttf", "ui_thai.ttf"}) {
        Font font{dir + face, 20, false};
        ASSERT_TRUE(f.usable(font)) << face;
        Image missing = f.render(font, "\uE000", {1, 1, 1, 1})->to_image();
        for (const char* s : {"\u2190", "\u2192", "\u00d7", "\u25ca", "\u0e01", "\u0141", "a"}) {
            SCOPED_TRACE(std::string(face) + " " + s);
            TextureRef t = f.render(font, s, {1, 1, 1, 1});
            ASSERT_TRUE(t);
            EXPECT_FALSE(same_pixels(t->to_image(), missing));
        }
    }
}

TEST(Text, ThaiMarksSitOnTheirLetterAndCountWithIt) {
    FontLibrary& f = fonts();
    Font font;
    font.size = 20;
    // Vowel and tone marks above a consonant take no width of their own.
    EXPECT_FLOAT_EQ(f.measure(font, "\u0e17\u0e35\u0e48").x, f.measure(font, "\u0e17").x);
    EXPECT_EQ(utf8::char_count("\u0e17\u0e35\u0e48\u0e19"), 2u);
    EXPECT_EQ(utf8::prefix("\u0e17\u0e35\u0e48\u0e19", 1), "\u0e17\u0e35\u0e48");
    EXPECT_EQ(utf8::char_count("Za\u017c\u00f3\u0142\u0107"), 6u);
}

TEST(Text, WrapBreaksAtSpacesAndInsideLongWords) {
    FontLibrary& f = fonts();
    Font font;
    font.size = 16;
    float w = f.measure(font, "Selamat datang").x + 1;
    auto lines = f.wrap(font, "Selamat datang di dunia Tavri", w);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Selamat datang");
    for (auto& l : lines) EXPECT_LE(f.measure(font, l).x, w);
    // Thai is written without spaces between words: it must still break.
    std::string thai = "\u0e22\u0e34\u0e19\u0e14\u0e35\u0e15\u0e49\u0e2d\u0e19\u0e23\u0e31\u0e1a\u0e2a\u0e39\u0e48\u0e42\u0e25\u0e01\u0e02\u0e2d\u0e07\u0e40\u0e23\u0e32";
    auto tl = f.wrap(font, thai, f.measure(font, thai).x / 2.5f);
    EXPECT_GE(tl.size(), 3u);
    std::string joined;
    for (auto& l : tl) {
        joined += l;
        ASSERT_FALSE(l.empty());
        EXPECT_FALSE(utf8::is_combining([&] { size_t i = 0; return utf8::next(l, i); }()));  // no line starts with a mark
    }
    EXPECT_EQ(joined, thai);
    EXPECT_EQ(f.wrap(font, "a\nb", 1000), (std::vector<std::string>{"a", "b"}));
}

TEST(Text, OutlineGrowsTheLineAndTheCacheServesRepeats) {
    FontLibrary& f = fonts();
    Font font;
    font.size = 18;
    Vec2 plain = f.measure(font, "Tavri"), outlined = f.measure(font, "Tavri", 3);
    EXPECT_FLOAT_EQ(outlined.x, plain.x + 6);
    TextureRef a = f.render(font, "Halo Tavri", {1, 1, 1, 1}, 3, {0, 0, 0, 1});
    int rendered = f.renders;
    TextureRef b = f.render(font, "Halo Tavri", {1, 1, 1, 1}, 3, {0, 0, 0, 1});
    EXPECT_EQ(a, b);
    EXPECT_EQ(f.renders, rendered);
    TextureRef c = f.render(font, "Halo Tavri", {1, 0, 0, 1}, 3, {0, 0, 0, 1});
    EXPECT_NE(a, c);  // another colour is another picture
    EXPECT_EQ(a->width(), int(f.measure(font, "Halo Tavri", 3).x));
    // The outline shows as dark pixels around the white letters.
    Image img = a->to_image();
    int dark = 0, light = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Pixel p = img.get(x, y);
            if (p.a > 200 && p.r < 40) ++dark;
            if (p.a > 200 && p.r > 215) ++light;
        }
    EXPECT_GT(dark, light / 2);
    EXPECT_GT(light, 20);
}

TEST(Text, ScaledInterfaceRasterisesTextAtScreenSize) {
    FontLibrary& f = fonts();
    GuiRoot root({600, 300});
    root.set_scale(1.5f);
    auto* l = root.top().add<Label>("Nyawa 120/150");
    l->font_size_override = 16;
    root.layout();
    auto canvas = Canvas::offscreen(600, 300);
    canvas->clear({0, 0, 0, 0});
    root.draw(*canvas);
    // The 24-pixel line was made for the screen, so asking for it now costs nothing...
    int before = f.renders;
    Font big = l->font();
    big.size = 24;
    TextureRef t = f.render(big, "Nyawa 120/150", l->text_style().color, 0, l->text_style().outline_color);
    EXPECT_EQ(f.renders, before);
    // ...and what lands on screen is that line, one screen pixel per texture pixel.
    EXPECT_NEAR(rightmost_ink(canvas->read_pixels()) + 1, t->width(), 2);
}

TEST(Text, TypingEffectShowsOnlyTheFirstCharacters) {
    fonts();
    GuiRoot root({300, 60});
    auto* l = root.top().add<Label>("Halo petualang");
    l->set_rect({0, 0, 300, 60});
    l->color_overrides["font_color"] = {1, 1, 1, 1};
    root.layout();
    auto ink = [&](long visible) {
        l->visible_characters = visible;
        auto canvas = Canvas::offscreen(300, 60);
        canvas->clear({0, 0, 0, 0});
        root.draw(*canvas);
        return rightmost_ink(canvas->read_pixels());
    };
    int none = ink(0), four = ink(4), all = ink(-1);
    EXPECT_EQ(none, -1);
    EXPECT_GT(four, 0);
    EXPECT_GT(all, four + 20);
    EXPECT_EQ(l->total_characters(), 14u);
}

// A label keeps its lines and size between frames: they follow every change of its text,
// font size, outline and wrapping width, and of the faces the library uses.
TEST(Text, LabelSizeFollowsTextFontAndWidth) {
    FontLibrary& f = fonts();
    Label l("Selamat datang di dunia Tavri");
    const TextStyle s = l.text_style();
    auto wide = [&](const std::string& text, int outline = 0) { return f.measure(s.font, text, outline).x; };
    EXPECT_FLOAT_EQ(l.content_minimum_size().x, wide("Selamat datang di dunia Tavri"));
    l.set_text("Tavri");
    EXPECT_FLOAT_EQ(l.content_minimum_size().x, wide("Tavri"));
    const float small = l.content_minimum_size().y;
    l.font_size_override = s.font.size * 2;
    EXPECT_GT(l.content_minimum_size().y, small * 1.5f);
    l.font_size_override = 0;
    l.outline_override = 2;
    EXPECT_FLOAT_EQ(l.content_minimum_size().x, wide("Tavri", 2));
    l.outline_override = -1;
    l.set_text("Selamat datang di dunia Tavri");
    l.autowrap = true;
    l.set_rect({0, 0, wide("Selamat datang") + 1, 10});
    EXPECT_EQ(l.lines().front(), "Selamat datang");
    l.set_rect({0, 0, wide("Selamat datang di dunia") + 1, 10});
    EXPECT_EQ(l.lines(), (std::vector<std::string>{"Selamat datang di dunia", "Tavri"}));
    const uint64_t faces = f.generation();
    f.set_fallbacks({});
    f.use_default_faces(TAVRI_TEST_PACKAGE_DIR);
    EXPECT_NE(f.generation(), faces);
    EXPECT_EQ(l.lines().size(), 2u);
}

// Coloured runs of a rich label end in a space before the next run: however the interface
// is scaled, the next run starts where the one before ends as drawn, so the space between
// them stays and neither covers the other.
TEST(Text, RichRunsKeepTheSpaceBetweenThemAtEveryScale) {
    FontLibrary& f = fonts();
    const std::string first = " mengajakmu bergabung dengan guild ";
    for (float k : {1.f, 1.44f, 1.5f}) {
        SCOPED_TRACE(k);
        GuiRoot root({1280, 400});
        auto* box = root.top().add<Control>();
        box->scale = k;
        box->set_rect({0, 0, 800, 200});
        auto* rl = box->add<RichLabel>("[color=#ff0000]" + first + "[/color][color=#00ff00]Elang Merah[/color]");
        rl->font_size_override = 13;
        rl->outline_override = 0;
        rl->set_rect({10, 10, 700, 40});
        root.layout();
        const auto& runs = rl->runs();
        ASSERT_EQ(runs.size(), 2u);
        Font drawn = TextPainter::screen_font(rl->font(), k);
        const float first_w = float(f.render(drawn, first, {1, 1, 1, 1})->width()) / k;
        EXPECT_NEAR(runs[1].rect.x, runs[0].rect.x + first_w, 0.5f);

        auto canvas = Canvas::offscreen(1280, 400);
        canvas->clear({0, 0, 0, 1});
        root.draw(*canvas);
        Image img = canvas->read_pixels();
        int red_right = -1, green_left = img.width();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Pixel p = img.get(x, y);
                if (p.r > 60 && p.g < 30) red_right = std::max(red_right, x);
                if (p.g > 60 && p.r < 30) green_left = std::min(green_left, x);
            }
        ASSERT_GE(red_right, 0);
        // The ink of "d" and of "E" are a space apart, less the letters' own margins.
        const float space = float(f.measure(drawn, " ").x);
        EXPECT_GE(float(green_left - red_right), space * 0.6f);
    }
}

TEST(Gallery, DrawsEveryPartWithoutADisplay) {
    fonts();
    GuiRoot root({1280, 720});
    WidgetGallery::build(root);
    auto canvas = Canvas::offscreen(1280, 720);
    canvas->clear({0, 0, 0, 1});
    root.draw(*canvas);
    Image img = canvas->read_pixels();
    // Parchment, gold title and the particles' bright pixels are all there.
    int parchment = 0, gold = 0;
    for (int y = 0; y < 720; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            Pixel p = img.get(x, y);
            parchment += p == Pixel{0xee, 0xc3, 0x9a, 255};
            gold += p.r > 230 && p.g > 220 && p.b < 80;
        }
    EXPECT_GT(parchment, 50000);
    EXPECT_GT(gold, 100);
    // The open language list is part of the shot.
    ASSERT_FALSE(root.popup_layer()->children().empty());
    EXPECT_TRUE(root.focus_owner() != nullptr);
}

}  // namespace

