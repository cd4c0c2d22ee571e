/*
 * Checks how MarketData sorts items into categories, matches them against a JSON filter, decides
 * whether they may be traded and formats gold and remaining time. MarketData is given item ids,
 * not records, so the fixture first puts its own table into the shared Items instance and loads
 * the regular one again afterwards. The formatting test needs no items and runs without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "core/items.hpp"
#include "core/market_data.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

using engine::Json;
using tavri::Items;
using tavri::MarketData;

namespace {

class MarketDataTest : public ::testing::Test {
protected:
    // The files must be on disk before load_from reads them. The last two hold an empty object and
    // an empty array, so the item table is the only data.
    void SetUp() override {
        std::string dir = engine::user_path("market_fixture");
        engine::make_dirs(dir);
        engine::write_text(dir + "/items.json", R"({
          "1": {"name": "Pedang", "pack": 5, "si": 1, "slot": "weapon", "voc": "warrior", "tier": 3, "v": 3, "quality": 1},
          "2": {"name": "Mantel", "pack": 5, "si": 1, "slot": "cape"},
          "3": {"name": "Buku Langka", "pack": 5, "si": 1, "gbook": "wood", "rare": true},
          "4": {"name": "Safir", "pack": 5, "si": 1, "res": "gem", "tier": 4},
          "5": {"name": "Kayu Ek", "pack": 5, "si": 1, "res": "wood", "tier": 2, "v": 1},
          "6": {"name": "Kapak", "pack": 5, "si": 1, "tool": "axe", "tier": 1, "v": 4},
          "7": {"name": "Cangkul", "pack": 5, "si": 1, "ftool": "hoe"},
          "8": {"name": "Besar RAMUAN Darah", "pack": 5, "si": 1, "slot": "potion", "heal_hp": 50},
          "9": {"name": "Roti", "pack": 5, "si": 1, "slot": "potion", "heal_hp": 20},
          "10": {"name": "Mint Potion", "pack": 5, "si": 1, "heal_mp": 20},
          "11": {"name": "Teh", "pack": 5, "si": 1, "buff": {"atk": 1.1}},
          "12": {"name": "Gandum", "pack": 5, "si": 1, "crop": true},
          "13": {"name": "Tulang", "pack": 5, "si": 1},
          "14": {"name": "Tongkat", "pack": 5, "si": 1, "slot": "weapon", "voc": "wizard", "tier": 2, "v": 2, "quality": 4},
          "15": {"name": "Tas", "pack": 5, "si": 1, "slot": "backpack", "no_trade": true},
          "16": {"name": "Sisik", "pack": 5, "si": 1, "rare": true, "res": "hide"},
          "17": {"name": "Helm", "pack": 5, "si": 1, "slot": "helmet", "tier": 5, "v": 9}
        })");
        engine::write_text(dir + "/m.json", "{}");
        engine::write_text(dir + "/s.json", "[]");
        Items::instance().load_from(dir + "/items.json", dir + "/m.json", dir + "/s.json");
    }
    // Items is shared by the whole process, so the fixture table must not stay behind for later
    // tests.
    void TearDown() override { Items::instance().load(); }
};

// Some items fit more than one rule, and the order decides: 3 has both gbook and rare and is a
// book, 16 has both rare and res and is rare. Items 8 and 9 share the potion slot and heal_hp, yet
// 9 is food. The unlisted id 999 lands in other.
TEST_F(MarketDataTest, CategoriesFollowTheFirstRuleThatApplies) {
    struct Case {
        int64_t id;
        const char* cat;
    } cases[] = {{1, "weapon"}, {2, "armor"},  {3, "book"},   {4, "rare"},    {5, "gather"}, {6, "tool"},
                 {7, "tool"},   {8, "potion"}, {9, "food"},   {10, "potion"}, {11, "potion"}, {12, "food"},
                 {13, "other"}, {15, "bag"},   {16, "rare"},  {17, "helm"},   {999, "other"}};
    for (const auto& c : cases) EXPECT_EQ(MarketData::cat_of(c.id), c.cat) << c.id;
    EXPECT_EQ(MarketData::cat_name("helm"), "Helm");
    EXPECT_EQ(MarketData::cat_name("gather"), "Hasil Gathering");
    // A key without a label comes back unchanged.
    EXPECT_EQ(MarketData::cat_name("nope"), "nope");
    EXPECT_EQ(MarketData::CATS.front().key, "all");
    EXPECT_EQ(MarketData::CATS.back().label, "Lainnya");
}

// Keys left out do not restrict, so the empty filter passes even the unlisted 999. The qual filter
// is one above the stored quality: 14 stores 4 and passes 5, while 1 stores 1 and fails 1. Items
// without a voc pass a voc filter, and search text is trimmed and ignores case.
TEST_F(MarketDataTest, FiltersTestEachKey) {
    struct Case {
        const char* filter;
        std::vector<int64_t> pass, fail;
    } cases[] = {
        {R"({})", {1, 13, 999}, {}},
        {R"({"cat": "weapon"})", {1, 14}, {2, 13}},
        {R"({"tier": 3})", {1}, {14, 5, 13}},
        {R"({"ench": 1})", {5, 6, 13, 2}, {1, 14, 17}},  // tier-1 item with v 4 counts as plain
        {R"({"ench": 3})", {1}, {14, 17, 6}},
        {R"({"ench": 4})", {}, {17}},  // raw v 9 is not clamped to 4
        {R"({"qual": 1})", {13, 5}, {1, 14}},
        {R"({"qual": 5})", {14}, {1, 13}},
        {R"({"voc": "wizard"})", {14, 13, 2}, {1}},
        {R"({"q": "  RaMuAn  "})", {8}, {9, 10}},
        {R"({"q": "   "})", {8, 9}, {}},
        {R"({"cat": "food", "q": "ro"})", {9}, {12, 8}},
        {R"({"tier": "3", "cat": 5})", {1, 13}, {}},  // wrong types read as the defaults
    };
    for (const auto& c : cases) {
        Json f = *engine::parse_json(c.filter);
        for (int64_t id : c.pass) EXPECT_TRUE(MarketData::matches(id, f)) << c.filter << " id " << id;
        for (int64_t id : c.fail) EXPECT_FALSE(MarketData::matches(id, f)) << c.filter << " id " << id;
    }
    EXPECT_EQ(MarketData::ench_raw(17), 9);
    EXPECT_EQ(MarketData::ench_raw(6), 0);
}

TEST_F(MarketDataTest, TradeableNeedsAListedItemWithoutNoTrade) {
    EXPECT_TRUE(MarketData::tradeable(1));
    EXPECT_FALSE(MarketData::tradeable(15));
    EXPECT_FALSE(MarketData::tradeable(999));
}

// Dots group digits in threes from the right, and the sign does not count, so -999 gets none.
// INT64_MIN is listed because its magnitude does not fit in int64_t. Time shows its largest unit,
// rounded down, where j counts hours and h counts days: 90000 seconds give 1h. One second still
// shows 1m.
TEST(MarketFormat, GoldAndTimeLeft) {
    struct G {
        int64_t v;
        const char* s;
    } golds[] = {{0, "0"},        {999, "999"},     {1000, "1.000"}, {1500000, "1.500.000"}, {-1500, "-1.500"},
                 {-999, "-999"},  {100000, "100.000"},
                 {INT64_MIN, "-9.223.372.036.854.775.808"}, {INT64_MAX, "9.223.372.036.854.775.807"}};
    for (const auto& g : golds) EXPECT_EQ(MarketData::fmt_gold(g.v), g.s);
    struct L {
        int64_t sec;
        const char* s;
    } lefts[] = {{0, "habis"}, {-5, "habis"}, {1, "1m"}, {59, "1m"}, {125, "2m"}, {3599, "59m"},
                 {3600, "1j"}, {86399, "23j"}, {86400, "1h"}, {25 * 3600, "1h"}, {30 * 86400, "30h"}};
    for (const auto& l : lefts) EXPECT_EQ(MarketData::fmt_left(l.sec), l.s) << l.sec;
}

}  // namespace
