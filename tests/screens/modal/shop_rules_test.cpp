// The item shop's rules: stock and listing order, the filter bar of a large stock, bag
// totals, buying against gold and weight, selling cell by cell, and the texts shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/data_services.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "screens/modal/shop_rules.hpp"
#include "world/shop_stock.hpp"

namespace tavri {
namespace {

using Tab = ShopRules::Tab;
using Side = ShopRules::Side;

// Checks ShopRules without a window: a test fills the Inventory, opens a shop record with a sell
// ratio, selects an item on the shop or bag side and calls transact. The rules work directly on
// the fixture's bag and gold, so results are read from inv as well as from the rows, the message
// and the info text. open() has to come before the other calls, and a trade can only succeed after
// a selection on its own side. Most records are built by shop(), while two tests take theirs from
// the real stock table.
constexpr int64_t WOOD = 400;  // stackable, 1 kg, price 4, res "wood"

// Holds one bag and one set of rules per test. Cases looped inside a test share both, so such
// loops must reset what they depend on.
class ShopRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataServices::start(false);
        ASSERT_TRUE(Items::instance().exists(WOOD));
        // Later sums count on this weight: the partial fit leaves room for exactly four pieces
        // only if one piece weighs 1 kg.
        ASSERT_DOUBLE_EQ(Items::instance().weight(WOOD), 1.0);
    }
    // Builds a record from id and price pairs. Ids become text keys, so a repeated id would
    // overwrite the earlier price instead of adding an entry. The buys key is written only when
    // given, because a record without it is not limited to certain kinds.
    static engine::Json shop(const std::vector<std::pair<int64_t, int64_t>>& stock, engine::Json buys = nullptr) {
        engine::Json items = engine::Json::object();
        for (const auto& [id, p] : stock) items[std::to_string(id)] = p;
        engine::Json s = {{"name", "Toko Uji"}, {"items", items}};
        if (!buys.is_null()) s["buys"] = buys;
        return s;
    }
    // Items of one category in the table, in id order.
    static std::vector<int64_t> items_of(const std::string& cat, size_t n, bool tiered) {
        std::vector<int64_t> out;
        for (const auto& [k, v] : Items::instance().defs().items()) {
            const auto id = std::stoll(k);
            // A raw tier above 0 counts as tiered; an item is skipped when that differs from what
            // the caller asked for.
            if (MarketData::cat_of(id) != cat || (MarketData::tier_raw(id) > 0) != tiered) continue;
            out.push_back(id);
            // Fewer than n ids come back when the table runs out first, which is why the listing
            // tests assert the size.
            if (out.size() == n) break;
        }
        return out;
    }
    std::vector<int64_t> listed() const {
        std::vector<int64_t> ids;
        for (const auto& r : shop_.rows()) ids.push_back(r.id);
        return ids;
    }
    // Declared before shop_, since members are initialised in this order and shop_ is built on
    // inv.
    Inventory inv;
    ShopRules shop_{inv};
};

TEST_F(ShopRulesTest, ThirtyEntriesListInFileOrderAndThirtyOneGetTheFilterBar) {
    auto weapons = items_of("weapon", 28, true);
    auto potions = items_of("potion", 3, false);
    ASSERT_EQ(weapons.size(), 28u);
    ASSERT_EQ(potions.size(), 3u);
    std::vector<std::pair<int64_t, int64_t>> stock;
    // Potions go in first and the weapons backwards by id, so a list sorted by id or by category
    // could not pass for file order.
    for (auto id : potions) stock.emplace_back(id, 5);
    for (auto it = weapons.rbegin(); it != weapons.rend(); ++it) stock.emplace_back(*it, 50);

    // 3 potions and 27 weapons; 30 entries is the largest stock that still lists without the bar.
    std::vector<std::pair<int64_t, int64_t>> thirty(stock.begin(), stock.begin() + 30);
    shop_.open(shop(thirty), 0.5);
    EXPECT_FALSE(shop_.has_filter_bar());
    std::vector<int64_t> file_order;
    for (const auto& [id, p] : thirty) file_order.push_back(id);
    EXPECT_EQ(listed(), file_order);

    shop_.open(shop(stock), 0.5);
    ASSERT_TRUE(shop_.has_filter_bar());
    // Weapons come before potions here although the stock begins with potions, so the category
    // order does not follow the stock.
    EXPECT_EQ(shop_.categories(), (std::vector<std::string>{"all", "weapon", "potion"}));
    EXPECT_EQ(engine::json_str(shop_.filter(), "cat", ""), "weapon") << "never opens on all";
    // The expected tier is worked out from the stocked weapons, so the test does not depend on the
    // tier at which the item table begins.
    int64_t lowest = std::numeric_limits<int64_t>::max();
    for (auto id : weapons) lowest = std::min(lowest, MarketData::tier_raw(id));
    EXPECT_EQ(engine::json_int(shop_.filter(), "tier", -1), lowest);
    ASSERT_FALSE(shop_.rows().empty());
    for (const auto& r : shop_.rows()) EXPECT_EQ(MarketData::tier_raw(r.id), lowest);

    // All tiers: ordered by tier and enchant level, then id.
    shop_.set_filter(ShopRules::Field::tier, 0);
    // The weapon category stays chosen, so all 28 weapons show and the 3 potions do not.
    ASSERT_EQ(shop_.rows().size(), weapons.size());
    // Tier 4 with enchant level 2 gives 42, which sorts after 41 and before 50; the id settles
    // ties.
    auto key = [](int64_t id) { return std::make_pair(MarketData::tier_raw(id) * 10 + MarketData::ench_raw(id), id); };
    EXPECT_TRUE(std::is_sorted(shop_.rows().begin(), shop_.rows().end(),
                               [&](const auto& a, const auto& b) { return key(a.id) < key(b.id); }));

    // The sell tab has no filter bar.
    shop_.set_tab(Tab::sell);
    EXPECT_FALSE(shop_.filter_bar_shown());
}

TEST_F(ShopRulesTest, AnUntieredItemInTheStartingCategoryStartsOnAllTiers) {
    auto weapons = items_of("weapon", 30, true);
    auto plain = items_of("weapon", 1, false);
    ASSERT_EQ(plain.size(), 1u);
    std::vector<std::pair<int64_t, int64_t>> stock;
    for (auto id : weapons) stock.emplace_back(id, 50);
    // The weapon without a tier is entry 31 and so brings up the bar. Starting on a single tier
    // would hide it, hence filter index 0 and all 31 rows.
    stock.emplace_back(plain[0], 50);
    shop_.open(shop(stock), 0.5);
    ASSERT_TRUE(shop_.has_filter_bar());
    EXPECT_EQ(shop_.filter_index(ShopRules::Field::tier), 0);
    EXPECT_EQ(shop_.rows().size(), 31u);
}

TEST_F(ShopRulesTest, EmptyStockOpensOnTheSellTabAndBadEntriesAreDropped) {
    // Four of the five entries must go: a key that is no number, a number with a letter behind it,
    // a price of 0 and a price in words. The buys value is text instead of a list, and open() has
    // to cope with that too.
    engine::Json s = {{"name", "Toko Rusak"},
                      {"items", {{"abc", 5}, {"400x", 5}, {std::to_string(WOOD), 0}, {"1", "banyak"}, {"99999999", 4}}},
                      {"buys", "ore"}};
    shop_.open(s, 7.0);
    EXPECT_TRUE(shop_.stock().size() == 1u && shop_.stock()[0].first == 99999999) << "only a whole id with a price";
    shop_.open(shop({}), 0.5);
    // With nothing to buy, the sell tab is the useful start; the buy tab can still be chosen and
    // is just empty.
    EXPECT_EQ(shop_.tab(), Tab::sell);
    shop_.set_tab(Tab::buy);
    EXPECT_TRUE(shop_.rows().empty());
}

TEST_F(ShopRulesTest, CellsOfOneItemFormOneRowAndSellFromTheFirstCell) {
    // Cells apart from each other show that the row adds up 5 + 3 + 2 = 10 wherever the pieces
    // lie.
    inv.bag[2] = BagEntry{WOOD, 5};
    inv.bag[7] = BagEntry{WOOD, 3};
    inv.bag[11] = BagEntry{WOOD, 2};
    shop_.open(shop({}), 0.5);
    ASSERT_EQ(shop_.rows().size(), 1u);
    EXPECT_EQ(shop_.rows()[0].count, 10);
    EXPECT_EQ(shop_.rows()[0].price, 2) << "price 4 at half";

    shop_.select(Side::bag, WOOD);
    EXPECT_EQ(shop_.transact(Tab::sell, 1), ShopRules::SOUND_SOLD);
    // Only the first cell shrinks, from 5 to 4, and one piece at price 2 brings gold to 2.
    EXPECT_EQ(inv.bag[2]->n, 4);
    EXPECT_EQ(inv.gold, 2);
    EXPECT_EQ(shop_.message(), "Berhasil menjual 1 item (+2G).");

    // An amount of 0 sells all that is left: 4 + 3 + 2 = 9 pieces for 18 gold, across all three
    // cells.
    EXPECT_EQ(shop_.transact(Tab::sell, 0), ShopRules::SOUND_SOLD);
    EXPECT_FALSE(inv.bag[2] || inv.bag[7] || inv.bag[11]);
    EXPECT_EQ(inv.gold, 2 + 9 * 2);
    EXPECT_TRUE(shop_.rows().empty());
    EXPECT_EQ(shop_.selected_side(), Side::none) << "the sold-out row is no longer selected";
}

TEST_F(ShopRulesTest, ShopsWithABuysListTakeOnlyThoseKinds) {
    // The sword and the wood are both in the bag, so each list below shows which of them the shop
    // would take.
    auto sword = items_of("weapon", 1, true)[0];
    inv.bag[0] = BagEntry{WOOD, 1};
    inv.bag[1] = BagEntry{sword, 1};
    shop_.open(shop({}, {"ore"}), 0.5);
    EXPECT_TRUE(shop_.rows().empty());
    shop_.open(shop({}, {"wood"}), 0.5);
    EXPECT_EQ(listed(), (std::vector<int64_t>{WOOD}));
    shop_.open(shop({}), 0.5);
    EXPECT_EQ(shop_.rows().size(), 2u);
}

TEST_F(ShopRulesTest, EveryShopOfTheStockTableTakesBackWhatItSells) {
    const ShopStock stock = ShopStock::load();
    ASSERT_FALSE(stock.shops.empty());
    std::vector<engine::Json> shops{stock.default_shop};
    for (const auto& [cell, record] : stock.shops)
        if (!record.contains("station")) shops.push_back(record);
    for (const engine::Json& record : shops) {
        shop_.open(record, stock.sell_ratio);
        // An empty stock would let the loop below pass without checking anything.
        ASSERT_FALSE(shop_.stock().empty()) << record.dump();
        for (const auto& [id, price] : shop_.stock())
            EXPECT_TRUE(shop_.accepts(id)) << shop_.name() << " sells " << Items::instance().item_name(id)
                                           << " but does not take it back";
    }
}

TEST_F(ShopRulesTest, AHelmetBoughtAtTheArmourShopSellsBack) {
    const ShopStock stock = ShopStock::load();
    engine::Json armoury;
    int64_t helmet = 0;
    // There is no break, so the last helmet found wins. Record and id are set together and
    // therefore belong to the same shop.
    for (const auto& [cell, record] : stock.shops)
        for (const auto& [key, price] : record["items"].items())
            if (engine::json_str(Items::instance().get_item(std::stoll(key)), "slot", "") == "helmet") {
                armoury = record;
                helmet = std::stoll(key);
            }
    ASSERT_NE(helmet, 0) << "no shop sells a helmet";
    // Has to cover the price of one helmet, or the purchase below fails.
    inv.gold = 100;
    shop_.open(armoury, stock.sell_ratio);
    shop_.select(Side::shop, helmet);
    ASSERT_EQ(shop_.transact(Tab::buy, 1), ShopRules::SOUND_BOUGHT) << shop_.message();
    const int64_t paid = shop_.stock_price(helmet);
    ASSERT_EQ(inv.bag_count(helmet), 1);

    shop_.set_tab(Tab::sell);
    // The bag began empty, so the helmet is the only row.
    ASSERT_EQ(listed(), (std::vector<int64_t>{helmet}));
    shop_.select(Side::bag, helmet);
    EXPECT_EQ(shop_.transact(Tab::sell, 1), ShopRules::SOUND_SOLD) << shop_.message();
    EXPECT_EQ(inv.bag_count(helmet), 0);
    // The purchase takes the stock price and the sale gives back the lower or equal share computed
    // by sell_price, so both must show in the gold.
    EXPECT_EQ(inv.gold, 100 - paid + shop_.sell_price(helmet));
    EXPECT_GT(shop_.sell_price(helmet), 1) << "a share of the helmet's price, not the floor of 1";
}

TEST_F(ShopRulesTest, SellingPriceIsAShareOfTheBasePriceAndAtLeastOne) {
    shop_.open(shop({}), 0.5);
    EXPECT_EQ(shop_.sell_price(WOOD), 2);
    // 4 * 0.1 = 0.4 rounds down to 0, and the minimum then makes it 1.
    shop_.open(shop({}), 0.1);
    EXPECT_EQ(shop_.sell_price(WOOD), 1) << "floor 0.4 lifted to 1";
    // Even a ratio of 0 pays 1, so an accepted item is never sold for nothing.
    shop_.open(shop({}), 0.0);
    EXPECT_EQ(shop_.sell_price(WOOD), 1);
}

TEST_F(ShopRulesTest, BuyingChecksGoldFirstAndFillsWhatFits) {
    constexpr int64_t BIG = 3'000'000'000;
    struct Case {
        const char* what;
        int64_t price, gold, amount;
        int sound;
        int64_t bought;
        std::string message;
    };
    // In the last row the price is 2^61 - 1, so ten cost 2^64 + 2^62 - 10. Wrapped to 64 bits that
    // is 2^62 - 10, just below the 2^62 - 1 gold, and a plain multiplication would pass as
    // affordable. The 3,000,000,000 rows do the same for 32 bits, with a true total of
    // 6,000,000,000.
    const Case cases[] = {
        {"short by 5 gold: nothing", 10, 95, 10, ShopRules::SOUND_FAILED, 0, "Emas tidak cukup! Butuh 100G."},
        {"exact gold", 10, 100, 10, ShopRules::SOUND_BOUGHT, 10, "Berhasil membeli 10 item (-100G)."},
        {"a product past 32 bits is refused", BIG, 5'000'000'000, 2, ShopRules::SOUND_FAILED, 0,
         "Emas tidak cukup! Butuh 6000000000G."},
        {"a product past 32 bits is paid in full", BIG, 6'000'000'000, 2, ShopRules::SOUND_BOUGHT, 2,
         "Berhasil membeli 2 item (-6000000000G)."},
        {"a product past 64 bits is refused", std::numeric_limits<int64_t>::max() / 4,
         std::numeric_limits<int64_t>::max() / 2, 10, ShopRules::SOUND_FAILED, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bag and gold carry over between cases, and pieces bought earlier would upset both the
        // count and the free weight.
        inv.bag = {};
        inv.gold = c.gold;
        shop_.open(shop({{WOOD, c.price}}), 0.5);
        shop_.select(Side::shop, WOOD);
        EXPECT_EQ(shop_.transact(Tab::buy, c.amount), c.sound);
        EXPECT_EQ(inv.bag_count(WOOD), c.bought);
        EXPECT_EQ(inv.gold, c.gold - c.bought * c.price);
        // An empty message in the table means that the text is not compared for that case.
        if (!c.message.empty()) {
            EXPECT_EQ(shop_.message(), c.message);
        }
        // The message is the last line of the info text. Without a line break rfind gives npos,
        // and npos + 1 is 0, so the whole text is compared.
        EXPECT_EQ(shop_.info_text().substr(shop_.info_text().rfind('\n') + 1), shop_.message());
    }
}

TEST_F(ShopRulesTest, APartialFitByWeightBuysFourAndSaysWhy) {
    // Pieces of 1 kg make the capacity a piece count. The cast drops a fraction of a kilogram,
    // which could not hold another piece anyway.
    const int64_t room = static_cast<int64_t>(inv.capacity());
    inv.bag[0] = BagEntry{WOOD, static_cast<int>(room - 4)};
    inv.gold = 1000;
    shop_.open(shop({{WOOD, 10}}), 0.5);
    shop_.select(Side::shop, WOOD);
    EXPECT_EQ(shop_.transact(Tab::buy, 10), ShopRules::SOUND_BOUGHT);
    EXPECT_EQ(inv.bag_count(WOOD), room);
    // Gold would cover all ten, but only the four that fit are paid for: 4 * 10 = 40.
    EXPECT_EQ(inv.gold, 1000 - 40);
    EXPECT_EQ(inv.last_fail, "weight");
    EXPECT_EQ(shop_.message(), inv.full_text() + " Hanya 4 dibeli.");

    // The selection survived the purchase, so the same item is tried again with a full bag.
    EXPECT_EQ(shop_.transact(Tab::buy, 1), ShopRules::SOUND_FAILED) << "nothing fits now";
    EXPECT_EQ(shop_.message(), inv.full_text());
    EXPECT_EQ(inv.gold, 960);
}

TEST_F(ShopRulesTest, RefusalsByTable) {
    inv.bag[0] = BagEntry{WOOD, 1};
    shop_.open(shop({{WOOD, 10}}), 0.5);
    // With nothing selected transact returns 0, unlike the SOUND_FAILED of a purchase that lacks
    // gold or room.
    EXPECT_EQ(shop_.transact(Tab::buy, 1), 0);
    EXPECT_EQ(shop_.message(), "Pilih item dulu.");
    EXPECT_EQ(shop_.info_text(), "Pilih item dulu.");
    shop_.select(Side::shop, WOOD);
    EXPECT_EQ(shop_.message(), "") << "a new selection clears the message";
    EXPECT_NE(shop_.info_text().find("Harga beli: 10G"), std::string::npos);
    // The selection is on the shop side, so a sale is refused even though the bag holds the same
    // item.
    shop_.transact(Tab::sell, 1);
    EXPECT_EQ(shop_.message(), "Pilih item di tab Jual untuk menjual.");
    shop_.set_tab(Tab::sell);
    shop_.select(Side::bag, WOOD);
    EXPECT_NE(shop_.info_text().find("Harga jual: 2G  (punya 1)"), std::string::npos);
    shop_.transact(Tab::buy, 1);
    EXPECT_EQ(shop_.message(), "Pilih item di tab Beli untuk membeli.");
    // The cell is emptied behind the back of the rules: the selection still names WOOD, and
    // transact must notice that the bag no longer has it.
    inv.bag[0].reset();
    EXPECT_EQ(shop_.transact(Tab::sell, 1), 0);
    EXPECT_EQ(shop_.message(), "Item di ransel tidak ditemukan!");
    // None of the refusals above moved any gold.
    EXPECT_EQ(inv.gold, 0);
}

}  // namespace
}  // namespace tavri
