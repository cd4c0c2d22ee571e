/*
 * Checks the icons, tooltip texts and weight strings built from item records, using the small item
 * table that the shared fixture supplies. The first two tests go through ItemIcons, from an item
 * number to a texture and back from the texture to tier and quality; the others compare whole
 * strings from ItemTooltip. Both read the hooks of the single ItemIcons instance, so a test that
 * sets a hook clears it before it ends.
 */
#include <gtest/gtest.h>

#include "core/assets.hpp"
#include "icon_fixture.hpp"
#include "core/item_icons.hpp"
#include "core/item_tooltip.hpp"
#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

using engine::Pixel;
using tavri::ItemIcons;
using tavri::ItemTooltip;

namespace {

class ItemIconsTest : public IconFixture {};

// The tint multiplies each channel and caps at 255: in item 5 grey 100 becomes 50, 200, 100, so
// the factors are 0.5, 2 and 1. In item 6 the colorized 170 is halved to 85 and the capped 255 to
// 127.5, which rounds to 128.
TEST_F(ItemIconsTest, ColorizeAndTintRecolourVisiblePixelsOnly) {
    // grey: luminance 100/255 x 1.7 = 0.667; white caps at 1; orange: (30+118+5.5)/255 x 1.7
    struct Case {
        int64_t id;
        std::vector<Pixel> want;
    } cases[] = {
        {4, {{170, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, CLEAR}},
        {5, {{50, 200, 100, 255}, {128, 255, 255, 255}, {50, 255, 50, 255}, CLEAR}},
        {6, {{0, 85, 0, 255}, {0, 128, 0, 255}, {0, 128, 0, 255}, CLEAR}},  // colorize first, then tint
        {8, {GREY, WHITE, ORANGE, CLEAR}},                                  // a two-number list is ignored
    };
    for (const auto& c : cases) EXPECT_EQ(pixels(c.id), c.want) << "item " << c.id;
}

TEST_F(ItemIconsTest, TieredItemsSharingAPictureGetTheirOwnIcons) {
    auto& icons = ItemIcons::instance();
    auto a = icons.icon(1), b = icons.icon(2), plain = icons.icon(3);
    ASSERT_TRUE(a && b && plain);
    // The textures must differ even though the picture is shared, because tier and quality are
    // looked up by texture alone.
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(a, icons.icon(1));  // made once
    EXPECT_EQ(icons.tier_of_tex(a), (std::pair<int, int>{3, 0}));
    EXPECT_EQ(icons.quality_of_tex(a), 2);
    EXPECT_EQ(icons.tier_of_tex(b), (std::pair<int, int>{5, 3}));
    EXPECT_EQ(icons.quality_of_tex(b), 4);
    EXPECT_EQ(icons.tier_of_tex(plain), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(icons.quality_of_tex(plain), 0);
    EXPECT_EQ(a->to_image().get(2, 0), ORANGE);  // the wrapper shows the whole picture
    // An item without a usable icon yields null, and the reverse lookup accepts null in turn, so
    // callers can chain the two.
    EXPECT_EQ(icons.icon(7), nullptr);
    EXPECT_EQ(icons.icon(777), nullptr);
    EXPECT_EQ(icons.tier_of_tex(nullptr), (std::pair<int, int>{0, 0}));

    EXPECT_EQ(icons.sparkle_color(b).a, 0.f);  // no enchant colours installed
    icons.hooks.enchant_color = [](int64_t v) { return engine::Color(0.1f * float(v), 1, 0.5f, 1); };
    // Item 2 has enchant 3, so the hook returns 0.1 x 3 = 0.3 for red.
    EXPECT_FLOAT_EQ(icons.sparkle_color(b).r, 0.3f);
    EXPECT_EQ(icons.sparkle_color(a).a, 0.f);  // tier 3 without enchant
    icons.hooks.enchant_color = nullptr;
}

TEST_F(ItemIconsTest, TooltipLinesComeInTheirOrder) {
    EXPECT_EQ(ItemTooltip::describe(20),
              "Tongkat Badai\n"
              "Level 0  -  Khusus Wizard\n"
              "Damage: Petir 3-7, Hit 1-2\n"
              "Mana: 4 per serangan\n"
              "Proteksi: Api -5%, Es +10%\n"
              "ATK +3  DEF +1  HP +20  HP +5  Kapasitas +8 kg\n"
              "Perlengkapan LANGKA - jatuh dari monster\n"
              "Berat 0.25 kg");
    EXPECT_EQ(ItemTooltip::describe(24), "Helm\nLevel 12  -  Khusus Warrior\nProteksi: wind +3%\nBerat 10 kg");
    EXPECT_EQ(ItemTooltip::describe(25), "?\nLevel 4  -  Semua vocation\nBerat 0 kg");
    EXPECT_EQ(ItemTooltip::describe(21), "Taring\nDari serigala tua\nBerat 0.5 kg");
    EXPECT_EQ(ItemTooltip::describe(22), "Kristal\nBahan langka (Pandai Besi / Alkemis)\nBerat 2 kg");
    EXPECT_EQ(ItemTooltip::describe(999), "");

    auto& hooks = ItemIcons::instance().hooks;
    // Without hooks the book line shows the raw skill key and 0 XP; with them, tier 2 gives 2 x
    // 100 = 200.
    EXPECT_EQ(ItemTooltip::describe(23),
              "Buku Kayu\nBuku Keahlian wood T2: +0 XP (ketuk 2x untuk membaca)\nBerat 1.5 kg");
    hooks.book_label = [](std::string_view k) { return k == "wood" ? std::string("Penebangan") : std::string(k); };
    hooks.book_xp = [](int64_t tier) { return tier * 100; };
    EXPECT_EQ(ItemTooltip::describe(23),
              "Buku Kayu\nBuku Keahlian Penebangan T2: +200 XP (ketuk 2x untuk membaca)\nBerat 1.5 kg");
    hooks = {};
}

TEST_F(ItemIconsTest, RichTooltipsWriteElementsAsSymbols) {
    std::string rich = ItemTooltip::describe(24, true);
    // An element outside the known set keeps its own key as the label, in white, and borrows the
    // "hit" symbol.
    EXPECT_NE(rich.find("Proteksi: [img=16x16]elem:hit[/img][color=#ffffff]wind[/color] +3%"), std::string::npos)
        << rich;
    EXPECT_EQ(ItemIcons::elem_bb("fire", 20), "[img=20x20]elem:fire[/img][color=#ff9a3c]Api[/color]");
    auto& icons = ItemIcons::instance();
    auto ice = icons.elem_icon("ice");
    ASSERT_TRUE(ice);
    // Symbols lie side by side in cells 23 pixels wide, so the third one starts at 46.
    EXPECT_EQ(ice->src_x(), 2 * 23);
    EXPECT_EQ(ice->width(), 23);
    EXPECT_EQ(icons.elem_icon("wind")->src_x(), 0);
    EXPECT_EQ(icons.image_for_markup("elem:ice"), ice);
    EXPECT_EQ(icons.image_for_markup("ice"), nullptr);
}

TEST_F(ItemIconsTest, WeightsFollowTheKilogramRule) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {{1.5, "1.5"}, {2, "2"}, {0, "0"}, {10, "10"}, {0.25, "0.25"}, {0.004, "0"}, {-0.001, "0"}, {100.10, "100.1"}};
    for (const auto& c : cases) EXPECT_EQ(ItemTooltip::kg(c.v), c.want) << c.v;
    // The total is 3 x 0.5 = 1.5 kg; a stack of one gets no total.
    EXPECT_EQ(ItemTooltip::describe_stack(21, 3), "Taring\nDari serigala tua\nBerat 0.5 kg  (x3 = 1.5 kg)");
    EXPECT_EQ(ItemTooltip::describe_stack(21, 1), ItemTooltip::describe(21));
    EXPECT_EQ(ItemTooltip::describe_stack(999, 3), "");
}

}  // namespace
