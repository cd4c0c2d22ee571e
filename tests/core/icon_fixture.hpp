/*
 * SetUpTestSuite writes a miniature asset root under the user path and points the shared Assets,
 * Items and ItemIcons instances at it. Tests then ask for an item id, and pixels() returns what
 * the icon code drew for it. Because the three instances are shared, TearDownTestSuite has to load
 * the packaged data again, or later suites would run on this fixture's tables.
 */
#pragma once
// Items sharing one small icon picture (pack 5, sprite 12), with tiers, enchants,
// qualities and recolours, loaded into Items and Assets for a test suite; the packaged
// tables come back afterwards.
#include <gtest/gtest.h>

#include "core/assets.hpp"
#include "core/item_icons.hpp"
#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/image.hpp"

namespace {

using engine::Json;
using engine::Pixel;
using tavri::Assets;
using tavri::ItemIcons;
using tavri::Items;

// Pack 5 holds one 4 x 1 picture: grey, white, pale orange and a transparent pixel.
const Pixel GREY{100, 100, 100, 255}, WHITE{255, 255, 255, 255}, ORANGE{100, 200, 50, 255}, CLEAR{9, 9, 9, 0};

// Two entries are odd on purpose: item 7 names sprite 99, which the pack below does not define,
// and item 8 has a colorize list of two numbers where the others have three. Item 25 has no name.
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
  "25": {"pack": 5, "si": 12, "lv": 4},
  "30": {"name": "Cincin Tua", "pack": 5, "si": 12, "tier": 1, "quality": 4},
  "31": {"name": "Kapak", "pack": 5, "si": 12, "tier": 8, "v": 4, "quality": 9}
})";

class IconFixture : public ::testing::Test {
protected:
    // The pictures and packs.json must be on disk before Assets loads them. A failed ASSERT_TRUE
    // returns from this function at once, so nothing after it is loaded.
    static void SetUpTestSuite() {
        std::string root = engine::user_path("icons_fixture");
        engine::make_dirs(root + "/packs/5");
        engine::make_dirs(root + "/ui");
        engine::Image sheet(4, 1);
        sheet.set(0, 0, GREY), sheet.set(1, 0, WHITE), sheet.set(2, 0, ORANGE), sheet.set(3, 0, CLEAR);
        ASSERT_TRUE(sheet.save_png(root + "/packs/5/a.png"));
        // Five 23 x 23 squares side by side make 115 x 23, all in one colour that no sheet pixel
        // has.
        ASSERT_TRUE(engine::Image(5 * 23, 23, {1, 2, 3, 255}).save_png(root + "/ui/icons_symbols.png"));
        engine::write_text(root + "/packs.json", R"({"5": {"tex": {"1": {"f": "a.png", "p": [0, 0], "s": [4, 1], "o": [0, 0]}},
            "groups": {"items": {"12": {"a": {"1": {"f": [{"id": 1}]}}}}}}})");
        Assets::instance().set_headless(false);
        Assets::instance().load_from(root + "/packs.json", root);
        Items::instance().load_texts(ITEMS, "{}", "[]");
        ItemIcons::instance().clear();
    }
    // The hooks are reset as well, since a test may have set its own on the shared instance.
    static void TearDownTestSuite() {
        ItemIcons::instance().clear();
        ItemIcons::instance().hooks = {};
        Items::instance().load();
        Assets::instance().load();
    }
    // A missing icon is recorded as a failure and gives an empty list, so the caller's comparison
    // fails too instead of reading through a null picture.
    static std::vector<Pixel> pixels(int64_t id) {
        auto t = ItemIcons::instance().icon(id);
        EXPECT_TRUE(t) << id;
        if (!t) return {};
        engine::Image img = t->to_image();
        return {img.get(0, 0), img.get(1, 0), img.get(2, 0), img.get(3, 0)};
    }
};


}  // namespace
