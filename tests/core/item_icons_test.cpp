#include <gtest/gtest.h>

#include "core/assets.hpp"
#include "core/item_icons.hpp"
#include "core/item_tooltip.hpp"
#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

using engine::Json;
using engine::Pixel;
using tavri::Assets;
using tavri::ItemIcons;
using tavri::Items;
using tavri::ItemTooltip;

namespace {

// Pack 5 holds one 4 x 1 picture: grey, white, pale orange and a transparent pixel.
const Pixel GREY{100, 100, 100, 255}, WHITE{255, 255, 255, 255}, ORANGE{100, 200, 50, 255}, CLEAR{9, 9, 9, 0};

const char* ITEMS = R"({
  "1": {"name": "Pedang Api", "pack": 5, "si": 12, "tier": 3, "quality": 2},
  "2": {"name": "Pedang Es", "pack": 5, "si": 12, "tier": 5, "v": 3, "quality": 4},
  "3": {"name": "Batu", "pack": 5, "si": 12, "quality": 3},
  "4": {"name": "Merah", "pack": 5, "si": 12, "colorize": [1, 0, 0]},
  "5": {"name": "Teh", "pack": 5, "si": 12, "tint": [0.5, 2, 1]},
  "6": {"name": "Dua", "pack": 5, "si": 12, "colorize": [0, 1, 0], "tint": [1, 0.5, 1]},
  "7": {"name": "Hilang", "pack": 5, "si": 99},
  "8": {"name": "Pendek", "pack": 5, "si": 12, "colorize": [1, 0]},
  "20": {"name": "Tongkat Badai", "pack": 5, "si": 12, "voc": "wizard", "dmg": {"energy": [3, 7.9], "hit": [1, 2]},
         "mana": 4, "res": {"fire": -5, "ice": 10}, "atk": 3, "def": 1, "hp": 20, "heal_hp": 5, "cap": 8,
         "rare": true, "slot": "weapon", "w": 0.25},
  "21": {"name": "Taring", "pack": 5, "si": 12, "rare": true, "rare_text": "Dari serigala tua", "w": 0.5},
  "22": {"name": "Kristal", "pack": 5, "si": 12, "rare": true, "w": 2},
  "23": {"name": "Buku Kayu", "pack": 5, "si": 12, "gbook": "wood", "tier": 2, "w": 1.5},
  "24": {"name": "Helm", "pack": 5, "si": 12, "lv": 12, "voc": "warrior", "res": {"wind": 3}, "w": 10},
  "25": {"pack": 5, "si": 12, "lv": 4}
})";

class ItemIconsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string root = engine::user_path("icons_fixture");
        engine::make_dirs(root + "/packs/5");
        engine::make_dirs(root + "/ui");
        engine::Image sheet(4, 1);
        sheet.set(0, 0, GREY), sheet.set(1, 0, WHITE), sheet.set(2, 0, ORANGE), sheet.set(3, 0, CLEAR);
        ASSERT_TRUE(sheet.save_png(root + "/packs/5/a.png"));
        ASSERT_TRUE(engine::Image(5 * 23, 23, {1, 2, 3, 255}).save_png(root + "/ui/icons_symbols.png"));
        engine::write_text(root + "/packs.json", R"({"5": {"tex": {"1": {"f": "a.png", "p": [0, 0], "s": [4, 1], "o": [0, 0]}},
            "groups": {"items": {"12": {"a": {"1": {"f": [{"id": 1}]}}}}}}})");
        Assets::instance().set_headless(false);
        Assets::instance().load_from(root + "/packs.json", root);
        Items::instance().load_texts(ITEMS, "{}", "[]");
        ItemIcons::instance().clear();
    }
    static void TearDownTestSuite() {
        ItemIcons::instance().clear();
        ItemIcons::instance().hooks = {};
        Items::instance().load();
        Assets::instance().load();
    }
    static std::vector<Pixel> pixels(int64_t id) {
        auto t = ItemIcons::instance().icon(id);
        EXPECT_TRUE(t) << id;
        if (!t) return {};
        engine::Image img = t->to_image();
        return {img.get(0, 0), img.get(1, 0), img.get(2, 0), img.get(3, 0)};
    }
};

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
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(a, icons.icon(1));  // made once
    EXPECT_EQ(icons.tier_of_tex(a), (std::pair<int, int>{3, 0}));
    EXPECT_EQ(icons.quality_of_tex(a), 2);
    EXPECT_EQ(icons.tier_of_tex(b), (std::pair<int, int>{5, 3}));
    EXPECT_EQ(icons.quality_of_tex(b), 4);
    EXPECT_EQ(icons.tier_of_tex(plain), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(icons.quality_of_tex(plain), 0);
    EXPECT_EQ(a->to_image().get(2, 0), ORANGE);  // the wrapper shows the whole picture
    EXPECT_EQ(icons.icon(7), nullptr);
    EXPECT_EQ(icons.icon(777), nullptr);
    EXPECT_EQ(icons.tier_of_tex(nullptr), (std::pair<int, int>{0, 0}));

    EXPECT_EQ(icons.sparkle_color(b).a, 0.f);  // no enchant colours installed
    icons.hooks.enchant_color = [](int64_t v) { return engine::Color(0.1f * float(v), 1, 0.5f, 1); };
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
    EXPECT_NE(rich.find("Proteksi: [img=16x16]elem:hit[/img][color=#ffffff]wind[/color] +3%"), std::string::npos)
        << rich;
    EXPECT_EQ(ItemIcons::elem_bb("fire", 20), "[img=20x20]elem:fire[/img][color=#ff9a3c]Api[/color]");
    auto& icons = ItemIcons::instance();
    auto ice = icons.elem_icon("ice");
    ASSERT_TRUE(ice);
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
    EXPECT_EQ(ItemTooltip::describe_stack(21, 3), "Taring\nDari serigala tua\nBerat 0.5 kg  (x3 = 1.5 kg)");
    EXPECT_EQ(ItemTooltip::describe_stack(21, 1), ItemTooltip::describe(21));
    EXPECT_EQ(ItemTooltip::describe_stack(999, 3), "");
}

}  // namespace
