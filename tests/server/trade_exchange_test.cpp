// Offers read against a bag and the exchange of two offers on characters made in the
// test: placement onto stacks, worn items, gifts and gold-only trades, offers gone
// stale, full bags, weight and the gold cap, with nobody changed by a refused exchange.
#include <gtest/gtest.h>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/bag_fit.hpp"
#include "server/trade_exchange.hpp"
#include "server/validator.hpp"

namespace tavri::test {
namespace {

using engine::Json;

constexpr int64_t SWORD = 97;
constexpr int64_t POTION = 1;
constexpr int64_t ORE = 455;

class TradeExchangeTest : public ::testing::Test {
protected:
    // The item table is one shared instance, filled here before a test touches a bag.
    void SetUp() override { Items::instance().load(); }

    Inventory a_inv, b_inv;
    TradeOffer a_offer, b_offer;

    // Both sides are built again from the fixture's bags and offers at each call, so a test can
    // change a bag between two runs. The exchange writes into a_inv and b_inv themselves, and the
    // two names are the ones its messages use.
    TradeExchange::Result run() { return TradeExchange::run({a_inv, "Rana", a_offer}, {b_inv, "Budi", b_offer}); }
    // Reads the offer against the bag as it stands now; a later change to the bag can make it
    // stale. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    static TradeOffer offer(const Inventory& inv, const Json& items, int64_t gold = 0) {
        TradeOffer o;
        EXPECT_EQ(TradeExchange::read_offer(inv, items, Json(gold), o), "");
        return o;
    }
    // Nothing moved: both bags and gold as given.
    void expect_untouched(const BagFit::Bag& a, const BagFit::Bag& b, int64_t ga, int64_t gb) {
        EXPECT_EQ(a_inv.bag, a);
        EXPECT_EQ(b_inv.bag, b);
        EXPECT_EQ(a_inv.gold, ga);
        EXPECT_EQ(b_inv.gold, gb);
    }
};

TEST_F(TradeExchangeTest, FivePotionsTopUpAStackOf997AndAWornSwordKeepsItsMark) {
    a_inv.bag[0] = BagEntry{POTION, 5, -1};
    a_inv.bag[3] = BagEntry{SWORD, 1, 60};
    b_inv.bag[0] = BagEntry{POTION, 997, -1};
    b_inv.bag[1] = BagEntry{ORE, 1, -1};
    b_inv.gold = 250;
    // A client row is [cell, item, count]. The offer adds the mark from the bag as a fourth value,
    // 60 for the sword, and leaves it out for the potions, whose mark is -1.
    a_offer = offer(a_inv, Json{{0, POTION, 5}, {3, SWORD, 1}});
    EXPECT_EQ(a_offer.json()["items"], (Json{{0, POTION, 5}, {3, SWORD, 1, 60}}));
    b_offer = offer(b_inv, Json::array(), 200);

    TradeExchange::Result r = run();
    ASSERT_EQ(r.fail, "");
    // 997 + 5 is 1002, so the stack fills to 999 and the other 3 take cell 2, the first free one
    // after the ore. The sword then goes to cell 3.
    EXPECT_EQ(b_inv.bag[0], (BagEntry{POTION, 999, -1}));
    EXPECT_EQ(b_inv.bag[2], (BagEntry{POTION, 3, -1}));
    EXPECT_EQ(b_inv.bag[3], (BagEntry{SWORD, 1, 60}));
    EXPECT_FALSE(a_inv.bag[0] || a_inv.bag[3]);
    EXPECT_EQ(a_inv.gold, 200);
    EXPECT_EQ(b_inv.gold, 50);
    // Goods are listed as [item, count, mark] without cells, and here a mark of -1 is written out.
    EXPECT_EQ(TradeExchange::goods_text(r.from_a), "[[1, 5, -1], [97, 1, 60]]");
    EXPECT_EQ(TradeExchange::goods_text(r.from_b), "[]");
}

TEST_F(TradeExchangeTest, GiftsAndGoldOnlyTradesGoThrough) {
    a_inv.bag[0] = BagEntry{ORE, 10, -1};
    // b_offer is still empty, which makes this a gift of part of a stack.
    a_offer = offer(a_inv, Json{{0, ORE, 4}});
    ASSERT_EQ(run().fail, "");
    EXPECT_EQ(a_inv.bag[0]->n, 6);
    EXPECT_EQ(b_inv.bag[0], (BagEntry{ORE, 4, -1}));

    a_inv.gold = 30;
    b_inv.gold = 70;
    // Gold may flow both ways: Rana ends with 30 - 30 + 20 = 20 and Budi with 70 - 20 + 30 = 80.
    a_offer = offer(a_inv, Json::array(), 30);
    b_offer = offer(b_inv, Json::array(), 20);
    ASSERT_EQ(run().fail, "");
    EXPECT_EQ(a_inv.gold, 20);
    EXPECT_EQ(b_inv.gold, 80);
}

TEST_F(TradeExchangeTest, AStaleOfferOrGoldFailsNamingItsOwnerAndChangesNobody) {
    a_inv.bag[0] = BagEntry{POTION, 5, -1};
    b_inv.bag[2] = BagEntry{ORE, 3, -1};
    b_inv.gold = 100;
    a_offer = offer(a_inv, Json{{0, POTION, 5}});
    b_offer = offer(b_inv, Json::array(), 100);

    a_inv.bag[0]->n = 4;  // a newer save used one
    auto bag_a = a_inv.bag, bag_b = b_inv.bag;
    EXPECT_EQ(run().fail, "Trade gagal: barang tawaran Rana sudah berubah. Periksa lagi tawarannya.");
    expect_untouched(bag_a, bag_b, 0, 100);

    a_inv.bag[0]->n = 5;
    // The potions are back to five, so Rana's offer holds again and the failure comes from Budi's
    // gold, 99 against the 100 offered.
    b_inv.gold = 99;
    bag_a = a_inv.bag;
    EXPECT_EQ(run().fail, "Trade gagal: emas Budi tidak cukup.");
    expect_untouched(bag_a, bag_b, 0, 99);

    b_inv.gold = 100;
    a_offer.items.clear();
    b_offer = offer(b_inv, Json{{2, ORE, 3}});
    // The count stays 3, so only the different item can make this offer stale.
    b_inv.bag[2] = BagEntry{POTION, 3, -1};  // another item now in that cell
    bag_b = b_inv.bag;
    EXPECT_EQ(run().fail, "Trade gagal: barang tawaran Budi sudah berubah. Periksa lagi tawarannya.");
    expect_untouched(bag_a, bag_b, 0, 100);
}

TEST_F(TradeExchangeTest, TheReceiverNeedsRoomAndStrengthAndStaysUnderTheGoldCap) {
    // All 18 cells hold swords, so there is neither a free cell nor an ore stack to top up.
    for (int i = 0; i < 18; ++i) b_inv.bag[i] = BagEntry{SWORD, 1, -1};
    a_inv.bag[0] = BagEntry{ORE, 10, -1};
    a_offer = offer(a_inv, Json{{0, ORE, 10}});
    auto bag_a = a_inv.bag, bag_b = b_inv.bag;
    EXPECT_EQ(run().fail, "Trade gagal: inventori Budi penuh. Kosongkan slot tas dulu.");
    expect_untouched(bag_a, bag_b, 0, 0);

    // 490 kg carried: ten ore (12 kg) are too heavy, eight (9.6 kg) are just carried.
    b_inv.bag = {};
    b_inv.bag[0] = BagEntry{ORE, 408, -1};  // 489.6 kg
    b_inv.bag[1] = BagEntry{POTION, 2, -1};  // 0.4 kg
    bag_b = b_inv.bag;
    EXPECT_EQ(run().fail, "Trade gagal: barang terlalu berat untuk dibawa Budi.");
    expect_untouched(bag_a, bag_b, 0, 0);
    // 490 + 9.6 is 499.6 kg, while the ten ore above would have made 502 kg.
    a_offer = offer(a_inv, Json{{0, ORE, 8}});
    EXPECT_EQ(run().fail, "");
    EXPECT_EQ(b_inv.bag[0]->n, 416);

    b_inv.gold = 500;
    a_inv.gold = Validator::GOLD_MAX - 100;
    // Only two ore are left in Rana's bag, so the old offer of eight would fail first; it is
    // emptied to leave gold as the one thing tested.
    a_offer = TradeOffer();
    b_offer = offer(b_inv, Json::array(), 101);
    bag_a = a_inv.bag;
    bag_b = b_inv.bag;
    EXPECT_EQ(run().fail, "Trade gagal: emas Rana akan melebihi batas 2.000.000.000.");
    expect_untouched(bag_a, bag_b, Validator::GOLD_MAX - 100, 500);
    // One gold less lands exactly on the cap, which is still allowed.
    b_offer.gold = 100;
    EXPECT_EQ(run().fail, "");
    EXPECT_EQ(a_inv.gold, Validator::GOLD_MAX);
}

TEST_F(TradeExchangeTest, OffersFromClientsAreCheckedRowByRow) {
    a_inv.bag[0] = BagEntry{POTION, 5, -1};
    a_inv.bag[1] = BagEntry{SWORD, 1, -1};
    a_inv.gold = 40;
    const char* bad = "Tawaran tidak sah.";
    const char* gone = "Barang yang ditawarkan tidak ada di tasmu (coba lagi sebentar).";
    Json many = Json::array();
    for (int i = 0; i < 19; ++i) many.push_back(Json::array({0, POTION, 1}));
    // A row of the wrong shape, type or range, or one naming a cell twice, is malformed and gets
    // `bad`; a well-formed row the bag does not cover gets `gone`. With five potions in cell 0, a
    // count of 0 is `bad` and a count of 6 is `gone`. A cell given as 0.0 is `bad` too, since it
    // is not an integer.
    const struct {
        Json items, gold;
        const char* why;
    } cases[] = {
        {Json::object(), 0, bad},
        {many, 0, bad},
        {Json{5}, 0, bad},
        {Json{{0, POTION}}, 0, bad},
        {Json{{-1, POTION, 1}}, 0, bad},
        {Json{{18, POTION, 1}}, 0, bad},
        {Json{{0.0, POTION, 1}}, 0, bad},
        {Json{{"0", POTION, 1}}, 0, bad},
        {Json{{0, POTION, 1}, {0, POTION, 1}}, 0, bad},
        {Json{{0, POTION, 0}}, 0, bad},
        {Json{{0, POTION, 6}}, 0, gone},
        {Json{{0, SWORD, 1}}, 0, gone},
        {Json{{2, POTION, 1}}, 0, gone},
        {Json{{1, SWORD, 1}, {0, POTION, 9}}, 0, gone},
        {Json::array(), 41, "Emasmu tidak cukup."},
        {Json::array(), "5", bad},
        {Json::array(), 9223372036854775807LL, "Emasmu tidak cukup."},
    };
    for (const auto& c : cases) {
        TradeOffer o;
        EXPECT_EQ(TradeExchange::read_offer(a_inv, c.items, c.gold, o), c.why) << c.items.dump() << c.gold.dump();
    }
    TradeOffer o;
    // Values after the third in a row do not make it invalid, rows need not follow cell order, and
    // negative gold is read as 0.
    EXPECT_EQ(TradeExchange::read_offer(a_inv, Json{{1, SWORD, 1, 50, 7}, {0, POTION, 5}}, Json(-30), o), "");
    EXPECT_EQ(o.gold, 0);
    EXPECT_EQ(o.items.size(), 2u);
}

}  // namespace
}  // namespace tavri::test
