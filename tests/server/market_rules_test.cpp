// The market's rules on characters made in the test: what posting takes, fills by room
// and weight with the rest claimed, the tax, refunds, the order limit, own orders, the
// gold cap, expiry, listings and malformed arguments.
#include <gtest/gtest.h>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/bag_fit.hpp"
#include "server/market_rules.hpp"
#include "server/request_table.hpp"
#include "server/validator.hpp"

namespace tavri::test {
namespace {

using engine::Json;

constexpr int64_t SWORD = 97;    // wears, one per cell, 2 kg
constexpr int64_t POTION = 1;    // stacks, 0.2 kg
constexpr int64_t ORE = 455;     // stacks, 1.2 kg
constexpr int64_t LETTER = 139;  // marked no_trade

// Stands in for the server around the rules. It keeps what they tell, log and commit, so a test
// can also check that a refused request left no trace.
struct Recorder : MarketEvents {
    // The clock stands still until a test moves it, so ages and expiry come out exact to the
    // second.
    int64_t t = 1'700'000'000;
    int commits = 0, writes = 0;
    std::vector<std::pair<std::string, std::string>> notes;
    std::vector<std::string> lines;
    int64_t now() const override { return t; }
    std::string commit(MarketTrader&, const std::string&, bool) override {
        ++commits;
        // An empty string means the commit succeeded. No test on this fixture sees a commit fail;
        // the server tests cover that.
        return {};
    }
    void notify(const std::string& owner, const std::string& text) override { notes.emplace_back(owner, text); }
    void log(const std::string& line) override { lines.push_back(line); }
    void book_changed() override { ++writes; }
};

// Two traders, Rana and Budi, over one book. A test sets their bags and gold directly and sends
// requests through op(), which runs the argument checks of the table before the rule itself. A
// refusal can therefore come from either layer, and the message tells which one.
class MarketRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Items::instance().load();
        // The table knows only peer numbers, so this handler picks the trader for the rule: Rana's
        // number gives Rana, and every other number gives Budi.
        rules.add_rows(table, [this](int peer, const std::function<Json(MarketTrader&)>& rule) {
            return rule(peer == rana.peer ? rana : budi);
        });
    }

    // Members are built in the order they are declared, so book, settings and ev must stand above
    // the rules made from them, and each inventory above its trader.
    MarketBook book;
    // The rules read these settings at each request and not once at the start: the listing test
    // changes page_size halfway and the next list follows it.
    MarketSettings settings;
    Recorder ev;
    MarketRules rules{book, settings, ev};
    Inventory rana_inv, budi_inv;
    MarketTrader rana{rana_inv, "rana", "Rana", 2};
    MarketTrader budi{budi_inv, "budi", "Budi", 3};

    RequestTable table;

    // One market request of `t`, through the table that checks its arguments.
    Json op(MarketTrader& t, const Json& args) { return table.run(t.peer, "market", args); }
    // A reply without "ok" counts as refused.
    static bool ok(const Json& r) { return r.value("ok", false); }
    static std::string msg(const Json& r) { return r.value("msg", ""); }
    // The id of the only order of `who`.
    std::string order_of(const std::string& who) {
        // Returns the first match in the order of the map, whatever its kind. With a buy and a
        // sell order of the same owner it can't tell them apart, and a test must search by `sell`
        // itself. Without a match the id is empty.
        for (const auto& [id, o] : book.orders)
            if (o.owner == who) return id;
        return "";
    }
    // Replaces the whole bag with n units of the item and posts them all, so a successful post
    // leaves the trader's bag empty. Whatever a test wants in that bag must be put there after
    // this call.
    Json sell_order(MarketTrader& t, int64_t item, int64_t n, int64_t price) {
        t.inv.bag = {};
        BagFit::Bag bag{};
        BagFit::put(bag, item, n);
        t.inv.bag = bag;
        return op(t, {{"op", "post_sell"}, {"item", item}, {"n", n}, {"price", price}});
    }
    static int64_t bag_count(const Inventory& inv, int64_t id) { return inv.bag_count(id); }
};

TEST_F(MarketRulesTest, PostingTakesOnlyIntactItemsAndTheWholePriceOfABuyOrder) {
    BagFit::Bag bag{};
    // A durability of -1 is no wear mark at all and counts as intact. With the 100 below, four of
    // the five swords can be sold, and the one at 60 can't.
    for (int i = 0; i < 3; ++i) bag[i] = BagEntry{SWORD, 1, -1};
    bag[4] = BagEntry{SWORD, 1, 60};
    bag[5] = BagEntry{SWORD, 1, 100};  // a full mark counts as intact
    rana_inv.bag = bag;

    // Five swords are in the bag but four are intact. The order is refused as a whole and not cut
    // down to four.
    Json r = op(rana, {{"op", "post_sell"}, {"item", SWORD}, {"n", 5}, {"price", 100}});
    EXPECT_FALSE(ok(r));
    EXPECT_EQ(msg(r), "Barang di tas kurang (punya 4 utuh).");
    EXPECT_EQ(bag_count(rana_inv, SWORD), 5);
    EXPECT_EQ(ev.commits, 0);
    EXPECT_TRUE(book.orders.empty());

    r = op(rana, {{"op", "post_sell"}, {"item", SWORD}, {"n", 4}, {"price", 100}});
    ASSERT_TRUE(ok(r)) << r.dump();
    EXPECT_EQ(msg(r), "Order jual dipasang: Pedang Latihan x4 @ 100 emas.");
    // "mk" is the step the client repeats on its own copy: pairs of item and count added and
    // taken, and the change in gold. Posting a sale moves items only, so gold_d is 0.
    EXPECT_EQ(r["mk"], (Json{{"add", Json::array()}, {"take", {{SWORD, 4}}}, {"gold_d", 0}}));
    ASSERT_TRUE(rana_inv.bag[4].has_value());
    EXPECT_EQ(rana_inv.bag[4]->dur, 60);  // the worn one stays
    EXPECT_EQ(bag_count(rana_inv, SWORD), 1);
    EXPECT_EQ(ev.lines.back(), "ORDER JUAL Rana : 97 x4 @100");
    // The badge is the number of claims waiting for the one who asks, and a new order makes none.
    EXPECT_EQ(r["badge"], 0);

    // The whole price leaves the purse at posting: 1000 x 1000 = 1,000,000 of 1,500,000, which
    // leaves 500,000. The same order a second time can't be covered and takes nothing.
    budi_inv.gold = 1'500'000;
    r = op(budi, {{"op", "post_buy"}, {"item", POTION}, {"n", 1000}, {"price", 1000}});
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(msg(r), "Order beli dipasang: Ramuan Darah Kecil x1000 @ 1.000 emas (emas dititipkan 1.000.000).");
    EXPECT_EQ(budi_inv.gold, 500'000);
    EXPECT_EQ(r["mk"]["gold_d"], -1'000'000);
    EXPECT_EQ(ev.lines.back(), "ORDER BELI Budi : 1 x1000 @1000");
    r = op(budi, {{"op", "post_buy"}, {"item", POTION}, {"n", 1000}, {"price", 1000}});
    EXPECT_EQ(msg(r), "Emas tidak cukup untuk menitipkan order beli (1.000.000).");
    EXPECT_EQ(budi_inv.gold, 500'000);
}

// The bag is empty throughout, yet no sell order is refused for missing goods: item, count and
// price are judged before what the trader holds. A wrong type or a number like 1e300 stops at the
// table, while a whole number out of range reaches the rules and gets their own message.
TEST_F(MarketRulesTest, PostingRefusalsComeInOrderAndChangeNothing) {
    rana_inv.gold = 1'000'000;
    const struct {
        Json args;
        const char* why;
    } cases[] = {
        {{{"item", LETTER}, {"n", 1}, {"price", 5}}, "Barang ini tidak bisa diperdagangkan."},
        {{{"item", 999999}, {"n", 1}, {"price", 5}}, "Barang ini tidak bisa diperdagangkan."},
        {{{"item", "1"}, {"n", 1}, {"price", 5}}, RequestTable::kBadArgument},  // refused before the rules
        {{{"item", POTION}, {"n", 0}, {"price", 5}}, "Jumlah tidak valid (1 - 9999)."},
        {{{"item", POTION}, {"n", 10000}, {"price", 5}}, "Jumlah tidak valid (1 - 9999)."},
        {{{"item", POTION}, {"n", -5}, {"price", 5}}, "Jumlah tidak valid (1 - 9999)."},
        {{{"item", POTION}, {"n", 1e300}, {"price", 5}}, RequestTable::kBadArgument},
        {{{"item", POTION}, {"n", 1}}, "Harga tidak valid."},
        {{{"item", POTION}, {"n", 1}, {"price", 100000001}}, "Harga tidak valid."},
        {{{"item", POTION}, {"n", 1}, {"price", "5"}}, RequestTable::kBadArgument},
        {{{"item", POTION}, {"n", 1}, {"price", 9223372036854775807LL}}, "Harga tidak valid."},
    };
    for (const auto& c : cases) {
        // Both kinds must give the same reason, so the eleven cases make 22 requests.
        for (const char* kind : {"post_sell", "post_buy"}) {
            Json args = c.args;
            args["op"] = kind;
            Json r = op(rana, args);
            EXPECT_FALSE(ok(r)) << args.dump();
            EXPECT_EQ(msg(r), c.why) << args.dump();
        }
    }
    // After all refusals the gold is whole, so no buy order held any of it back on the way to
    // being refused.
    EXPECT_EQ(rana_inv.gold, 1'000'000);
    EXPECT_TRUE(book.orders.empty());
    EXPECT_EQ(ev.commits, 0);
}

TEST_F(MarketRulesTest, TheThirtyFirstOrderIsRefusedWhateverItsKind) {
    rana_inv.gold = 1000;
    BagFit::Bag bag{};
    // Exactly the 15 potions that the sell orders below use up. The sell order past the limit then
    // finds an empty bag and still gets the message about the limit, which shows that the limit is
    // checked before the stock.
    BagFit::put(bag, POTION, 15);
    rana_inv.bag = bag;
    // Each round posts one order of both kinds, and 15 rounds make the 30 that are allowed. The
    // buy orders hold 15 x 7 = 105 gold, so gold is not what stops the next one.
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(ok(op(rana, {{"op", "post_sell"}, {"item", POTION}, {"n", 1}, {"price", 7}})));
        ASSERT_TRUE(ok(op(rana, {{"op", "post_buy"}, {"item", POTION}, {"n", 1}, {"price", 7}})));
    }
    for (const char* kind : {"post_sell", "post_buy"}) {
        Json r = op(rana, {{"op", kind}, {"item", POTION}, {"n", 1}, {"price", 7}});
        EXPECT_EQ(msg(r), "Batas order aktif tercapai (30). Batalkan order lama dulu.");
    }
    // Another character's orders do not count.
    budi_inv.gold = 7;
    EXPECT_TRUE(ok(op(budi, {{"op", "post_buy"}, {"item", POTION}, {"n", 1}, {"price", 7}})));
    // "mine" is not cut into pages: all 30 rows come although a listing page holds 8.
    EXPECT_EQ(op(rana, {{"op", "mine"}})["rows"].size(), 30u);
}

TEST_F(MarketRulesTest, BuyingTenWithRoomForSixPutsSixInTheBagAndClaimsFour) {
    ASSERT_TRUE(ok(sell_order(rana, SWORD, 10, 50)));
    BagFit::Bag bag{};
    // Twelve filled cells leave six free. A sword needs a cell of its own and can't join a potion
    // stack, so six of the ten go into the bag.
    for (int i = 0; i < 12; ++i) bag[i] = BagEntry{POTION + i % 6, 50, -1};
    budi_inv.bag = bag;
    budi_inv.gold = 600;

    Json r = op(budi, {{"op", "buy"}, {"oid", order_of("rana")}, {"n", 10}});
    ASSERT_TRUE(ok(r)) << r.dump();
    EXPECT_EQ(msg(r), "Membeli Pedang Latihan x10 seharga 500 emas. Tas penuh: 4 barang disimpan di Transaksi Selesai.");
    EXPECT_EQ(r["mk"], (Json{{"add", {{SWORD, 6}}}, {"take", Json::array()}, {"gold_d", -500}}));
    EXPECT_EQ(bag_count(budi_inv, SWORD), 6);
    // The buyer pays for all ten at once, 10 x 50 = 500 of 600, also for the four that wait as a
    // claim.
    EXPECT_EQ(budi_inv.gold, 100);
    ASSERT_EQ(book.claims_of("budi").size(), 1u);
    const MarketClaim& mine = book.claims_of("budi")[0];
    EXPECT_EQ(mine.item, SWORD);
    EXPECT_EQ(mine.n, 4);
    EXPECT_EQ(mine.gold, 0);
    EXPECT_EQ(mine.txt, "Dibeli (tas penuh): Pedang Latihan");
    EXPECT_EQ(r["badge"], 1);
    ASSERT_EQ(book.claims_of("rana").size(), 1u);
    // The seller did not make this request, so her money becomes a claim and does not go into her
    // purse: 500 less the tax of 20 is 480.
    EXPECT_EQ(book.claims_of("rana")[0].gold, 480);
    EXPECT_EQ(book.claims_of("rana")[0].txt, "Terjual Pedang Latihan x10 ke Budi (pajak 20)");
    ASSERT_EQ(ev.notes.size(), 1u);
    // Notes are addressed to the owner's key "rana", while texts and log lines show the name
    // "Rana".
    EXPECT_EQ(ev.notes[0], std::make_pair(std::string("rana"),
                                          std::string("[Pasar] Pedang Latihan x10 milikmu terjual 480 emas. Ambil di "
                                                      "Pasar > Transaksi Selesai.")));
    // An order sold to the last unit leaves the book instead of staying with a count of 0.
    EXPECT_TRUE(book.orders.empty());
    EXPECT_EQ(ev.lines.back(), "BELI Budi <- Rana : 97 x10 @50");
}

TEST_F(MarketRulesTest, WhatIsTooHeavyIsHalvedThenClaimed) {
    ASSERT_TRUE(ok(sell_order(rana, POTION, 45, 1)));
    // 491.2 kg carried: 44 potions (8.8 kg) would fit, 45 do not.
    BagFit::Bag bag{};
    // 409 x 1.2 kg is 490.8 kg, and two more potions at 0.2 kg make 491.2. The limit is 500 kg: 44
    // potions reach it exactly and 45 would weigh 500.2.
    BagFit::put(bag, ORE, 409);
    BagFit::put(bag, POTION + 1, 2);
    budi_inv.bag = bag;
    budi_inv.gold = 100;
    // Proves that 44 would fit, so the 23 below come from the halving and not from the weight that
    // is left.
    EXPECT_EQ(BagFit::units_that_fit(bag, budi_inv.equip, POTION, 44), 44);

    Json r = op(budi, {{"op", "buy"}, {"oid", order_of("rana")}, {"n", 45}});
    ASSERT_TRUE(ok(r));
    // The bag gets half of the 45, rounded up, and the claim gets the other 22. The rules don't
    // search for the largest count that fits, so a change to a finer search would alter these
    // numbers.
    EXPECT_EQ(bag_count(budi_inv, POTION), 23);
    ASSERT_EQ(book.claims_of("budi").size(), 1u);
    EXPECT_EQ(book.claims_of("budi")[0].n, 22);
    EXPECT_EQ(r["mk"]["add"], (Json{{POTION, 23}}));
}

TEST_F(MarketRulesTest, TheTaxIsTakenFromTheSellerInWholeGold) {
    // The tax is 4% rounded down: 999 gives 39.96 and so 39, and 24 gives 0.96 and so nothing. The
    // last line is 9,999 units at 100,000,000 each, which needs 64-bit arithmetic.
    EXPECT_EQ(settings.tax_of(999), 39);
    EXPECT_EQ(settings.tax_of(25), 1);
    EXPECT_EQ(settings.tax_of(24), 0);
    EXPECT_EQ(settings.tax_of(999'900'000'000LL), 39'996'000'000LL);

    // Selling three at 333 into a buy order.
    budi_inv.gold = 999;
    ASSERT_TRUE(ok(op(budi, {{"op", "post_buy"}, {"item", POTION}, {"n", 3}, {"price", 333}})));
    BagFit::Bag bag{};
    BagFit::put(bag, POTION, 5);
    rana_inv.bag = bag;
    Json r = op(rana, {{"op", "sell"}, {"oid", order_of("budi")}, {"n", 3}});
    ASSERT_TRUE(ok(r)) << r.dump();
    EXPECT_EQ(msg(r), "Menjual Ramuan Darah Kecil x3: +960 emas (pajak 39).");
    // Here the seller makes the request, so she is paid into her purse at once: 999 - 39 = 960.
    // The buyer may be away, and his three potions wait as a claim.
    EXPECT_EQ(rana_inv.gold, 960);
    EXPECT_EQ(bag_count(rana_inv, POTION), 2);
    EXPECT_EQ(r["mk"], (Json{{"add", Json::array()}, {"take", {{POTION, 3}}}, {"gold_d", 960}}));
    ASSERT_EQ(book.claims_of("budi").size(), 1u);
    EXPECT_EQ(book.claims_of("budi")[0].n, 3);
    EXPECT_EQ(book.claims_of("budi")[0].txt, "Order beli terisi: Ramuan Darah Kecil x3 dari Rana");
    EXPECT_EQ(ev.notes.back().second, "[Pasar] Order beli Ramuan Darah Kecil terisi x3. Ambil di Pasar > Transaksi Selesai.");
    EXPECT_EQ(ev.lines.back(), "JUAL Rana -> Budi : 1 x3 @333");
    EXPECT_TRUE(book.orders.empty());
}

TEST_F(MarketRulesTest, APartlyFilledBuyOrderCancelledRefundsTheRestAsGold) {
    budi_inv.gold = 500;
    ASSERT_TRUE(ok(op(budi, {{"op", "post_buy"}, {"item", SWORD}, {"n", 10}, {"price", 50}})));
    BagFit::Bag bag{};
    // The four new swords fill the first cells, so the worn one in cell 5 doesn't overwrite any of
    // them.
    BagFit::put(bag, SWORD, 4);
    bag[5] = BagEntry{SWORD, 1, 30};  // worn: not sold
    rana_inv.bag = bag;
    // Ten are offered but four are intact. Unlike posting, selling into an order takes what there
    // is, and the order stays open for the other six.
    Json r = op(rana, {{"op", "sell"}, {"oid", order_of("budi")}, {"n", 10}});
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(r["mk"]["take"], (Json{{SWORD, 4}}));
    EXPECT_EQ(book.orders.begin()->second.n, 6);

    // Only the owner may cancel.
    EXPECT_EQ(msg(op(rana, {{"op", "cancel"}, {"oid", order_of("budi")}})), "Order tidak ditemukan.");
    r = op(budi, {{"op", "cancel"}, {"oid", order_of("budi")}});
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(msg(r), "Order dibatalkan. Barang/emas ada di Transaksi Selesai.");
    // The refund of 6 x 50 = 300 goes to the claims. Bag and purse stay as they are, so there is
    // no step for the client to repeat.
    EXPECT_FALSE(r.contains("mk"));
    EXPECT_TRUE(book.orders.empty());
    const auto& claims = book.claims_of("budi");
    ASSERT_EQ(claims.size(), 2u);
    // Claims keep the order in which they arose: first the four swords from the sale, then the
    // refunded gold. No tax is taken from a refund.
    EXPECT_EQ(claims[1].gold, 300);
    EXPECT_EQ(claims[1].txt, "Dibatalkan: emas order beli Pedang Latihan dikembalikan");
    EXPECT_EQ(r["badge"], 2);

    r = op(budi, {{"op", "take_all"}});
    ASSERT_TRUE(ok(r));
    // The message counts gold only. The four swords come in the same request without being
    // mentioned.
    EXPECT_EQ(msg(r), "Diambil: +300 emas.");
    EXPECT_EQ(budi_inv.gold, 300);
    EXPECT_EQ(bag_count(budi_inv, SWORD), 4);
    EXPECT_EQ(r["claims"], Json::array());
    // An owner whose last claim is taken disappears from the map, so no empty lists pile up in the
    // book.
    EXPECT_TRUE(book.claims.empty());
}

TEST_F(MarketRulesTest, NobodyFillsTheirOwnOrdersAndOrdersNeverFillEachOther) {
    rana_inv.gold = 1000;
    ASSERT_TRUE(ok(sell_order(rana, POTION, 5, 10)));
    BagFit::Bag bag{};
    BagFit::put(bag, POTION, 5);
    // The sale took her potions. She gets five again so that selling to herself is refused for the
    // ownership and not for an empty bag.
    rana_inv.bag = bag;
    ASSERT_TRUE(ok(op(rana, {{"op", "post_buy"}, {"item", POTION}, {"n", 5}, {"price", 20}})));
    budi_inv.gold = 1000;
    ASSERT_TRUE(ok(op(budi, {{"op", "post_buy"}, {"item", POTION}, {"n", 5}, {"price", 20}})));
    EXPECT_EQ(book.orders.size(), 3u);  // a sell at 10 waits beside buys at 20

    std::string sell_id, buy_id;
    // Rana owns an order of each kind here, so order_of() can't be used.
    for (const auto& [id, o] : book.orders)
        if (o.owner == "rana") (o.sell ? sell_id : buy_id) = id;
    Json r = op(rana, {{"op", "buy"}, {"oid", sell_id}});
    EXPECT_EQ(msg(r), "Tidak bisa membeli ordermu sendiri. Batalkan lewat \"Order Saya\".");
    r = op(rana, {{"op", "sell"}, {"oid", buy_id}});
    EXPECT_EQ(msg(r), "Tidak bisa menjual ke ordermu sendiri.");
    // A buy order is not bought from, nor a sell order sold into.
    EXPECT_EQ(msg(op(budi, {{"op", "buy"}, {"oid", buy_id}})),
              "Order ini sudah tidak ada (mungkin sudah dibeli orang lain).");
    EXPECT_EQ(msg(op(budi, {{"op", "sell"}, {"oid", sell_id}})), "Order beli ini sudah tidak ada.");
    EXPECT_EQ(msg(op(budi, {{"op", "sell"}, {"oid", buy_id}})), "Kamu tidak punya Ramuan Darah Kecil (yang utuh) di tas.");
    EXPECT_TRUE(ok(op(budi, {{"op", "buy"}, {"oid", sell_id}, {"n", 5}})));
    // Only the 5 x 20 = 100 held for her buy order are missing from the 1000. What the sale
    // brought waits as a claim.
    EXPECT_EQ(rana_inv.gold, 900);
}

TEST_F(MarketRulesTest, NoGoldLiftsACharacterOverTheSaveCapTheRestStaysClaimed) {
    budi_inv.gold = 1000;
    ASSERT_TRUE(ok(op(budi, {{"op", "post_buy"}, {"item", POTION}, {"n", 10}, {"price", 100}})));
    BagFit::Bag bag{};
    BagFit::put(bag, POTION, 10);
    rana_inv.bag = bag;
    // Leaves room for 100 of the 960 that the sale brings after tax. The other 860 must become a
    // claim, or they would be lost.
    rana_inv.gold = Validator::GOLD_MAX - 100;

    Json r = op(rana, {{"op", "sell"}, {"oid", order_of("budi")}, {"n", 10}});
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(rana_inv.gold, Validator::GOLD_MAX);
    // The step carries the 100 that really reached the purse, while the message names the full
    // 960. A client that added 960 would end up above the server's number.
    EXPECT_EQ(r["mk"]["gold_d"], 100);
    EXPECT_EQ(msg(r), "Menjual Ramuan Darah Kecil x10: +960 emas (pajak 40). Emasmu penuh: 860 emas disimpan di "
                      "Transaksi Selesai.");
    ASSERT_EQ(book.claims_of("rana").size(), 1u);
    EXPECT_EQ(book.claims_of("rana")[0].gold, 860);

    // Taking it while still at the cap leaves it whole.
    r = op(rana, {{"op", "take_all"}});
    EXPECT_EQ(msg(r), "Diambil. Emasmu sudah mencapai batas, sisa emas tetap di sini.");
    EXPECT_EQ(rana_inv.gold, Validator::GOLD_MAX);
    EXPECT_EQ(book.claims_of("rana")[0].gold, 860);
    // After spending some, part of it comes.
    rana_inv.gold -= 500;
    // The 500 spent make room for 500 of the 860. The same claim stays in the list with 360.
    r = op(rana, {{"op", "take"}, {"idx", 0}});
    EXPECT_EQ(msg(r), "Diambil: +500 emas. Emasmu sudah mencapai batas, sisa emas tetap di sini.");
    EXPECT_EQ(rana_inv.gold, Validator::GOLD_MAX);
    EXPECT_EQ(book.claims_of("rana")[0].gold, 360);
}

TEST_F(MarketRulesTest, TakingWithAFullBagTakesTheGoldAndKeepsItemClaimsWhole) {
    // The values are item, count, gold, text and time. The gold claim lies between two item
    // claims, so the test sees that one that doesn't fit does not stop those after it.
    book.add_claim("budi", {SWORD, 2, 0, "a", 1});
    book.add_claim("budi", {0, 0, 70, "b", 2});
    book.add_claim("budi", {POTION, 5, 0, "c", 3});
    BagFit::Bag full{};
    // One ore in each cell leaves weight to spare but no free cell, and no stack that a potion
    // could join.
    for (auto& c : full) c = BagEntry{ORE, 1, -1};
    budi_inv.bag = full;

    Json r = op(budi, {{"op", "take"}});  // no idx: every claim
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(msg(r), "Diambil: +70 emas. Sebagian barang tidak muat di tas (slot/berat), sisanya tetap di sini.");
    EXPECT_EQ(budi_inv.gold, 70);
    ASSERT_EQ(r["claims"].size(), 2u);
    EXPECT_EQ(r["claims"][0]["n"], 2);
    EXPECT_EQ(r["claims"][1]["n"], 5);
    EXPECT_EQ(r["badge"], 2);
    // A claim of items comes whole or not at all, so nothing is added here.
    EXPECT_EQ(r["mk"]["add"], Json::array());

    // Room for one cell: the potions come, in a later claim than the swords that still do not fit both.
    full[0].reset();
    budi_inv.bag = full;
    r = op(budi, {{"op", "take"}, {"idx", 1}});
    EXPECT_EQ(msg(r), "Diambil.");
    EXPECT_EQ(bag_count(budi_inv, POTION), 5);
    ASSERT_EQ(book.claims_of("budi").size(), 1u);
    EXPECT_EQ(book.claims_of("budi")[0].item, SWORD);

    // One claim is left, at index 0. The client's list may be older than the book, so an index
    // outside the list is refused and not bent to a neighbouring claim.
    for (int64_t idx : {1, 5, -2}) EXPECT_EQ(msg(op(budi, {{"op", "take"}, {"idx", idx}})), "Data berubah, buka ulang tab.");
    EXPECT_EQ(msg(op(rana, {{"op", "take_all"}})), "Tidak ada yang bisa diambil.");
}

TEST_F(MarketRulesTest, OrdersPastTheirLifeAreRefunded) {
    rana_inv.gold = 300;
    ASSERT_TRUE(ok(sell_order(rana, POTION, 4, 9)));
    ASSERT_TRUE(ok(op(rana, {{"op", "post_buy"}, {"item", SWORD}, {"n", 3}, {"price", 100}})));
    // At an age of exactly 30 days, with no seconds left, an order still stands. It expires one
    // second later.
    ev.t += 30 * 86400;
    EXPECT_FALSE(rules.expire());
    EXPECT_EQ(op(rana, {{"op", "mine"}})["rows"][0]["left"], 0);
    ev.t += 1;
    EXPECT_TRUE(rules.expire());
    EXPECT_TRUE(book.orders.empty());
    const auto& c = book.claims_of("rana");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].txt, "Order kedaluwarsa: order jual Ramuan Darah Kecil dikembalikan");
    EXPECT_EQ(c[0].n, 4);
    EXPECT_EQ(c[1].txt, "Order kedaluwarsa: emas order beli Pedang Latihan dikembalikan");
    EXPECT_EQ(c[1].gold, 300);
    // True means that something was refunded. A second pass finds nothing, so no order is paid
    // back twice.
    EXPECT_FALSE(rules.expire());
}

TEST_F(MarketRulesTest, ListingsSortByPriceThenAgeAndClampThePage) {
    BagFit::Bag bag{};
    BagFit::put(bag, POTION, 40);
    rana_inv.bag = bag;
    for (int i = 0; i < 20; ++i) {
        // Gives each order a time of its own, since equal prices are sorted by age.
        ev.t += 1;
        ASSERT_TRUE(ok(op(rana, {{"op", "post_sell"}, {"item", POTION}, {"n", 2}, {"price", 100 - (i % 5)}})));
    }
    // Pages count from 0. Twenty rows at 8 a page make three pages, so page 99 becomes page 2 with
    // the last 4 rows. A negative page becomes the first.
    Json r = op(budi, {{"op", "list"}, {"mode", "s"}, {"item", POTION}, {"page", 99}});
    EXPECT_EQ(r["pages"], 3);
    EXPECT_EQ(r["page"], 2);
    EXPECT_EQ(r["total"], 20);
    EXPECT_EQ(r["rows"].size(), 4u);
    r = op(budi, {{"op", "list"}, {"item", POTION}, {"page", -4}});
    ASSERT_EQ(r["rows"].size(), 8u);
    // The prices run from 100 down to 96 and repeat every five orders, so 96 belongs to the ids 5,
    // 10, 15 and 20. Sorted as text, "10" would come before "5"; by age the 5 leads. The row at
    // index 4 is the first at 97.
    EXPECT_EQ(r["rows"][0]["p"], 96);
    EXPECT_EQ(r["rows"][0]["id"], "5");  // the older of the equal prices first
    EXPECT_EQ(r["rows"][0]["own"], false);
    EXPECT_EQ(r["rows"][0]["who"], "Rana");
    EXPECT_EQ(r["rows"][4]["p"], 97);
    // Another kind, or a filter that does not match, lists nothing but still has a page.
    r = op(budi, {{"op", "list"}, {"mode", "x"}});
    EXPECT_EQ(r["total"], 0);
    EXPECT_EQ(r["pages"], 1);
    EXPECT_EQ(op(budi, {{"op", "list"}, {"cat", "weapon"}})["total"], 0);
    EXPECT_EQ(op(budi, {{"op", "list"}, {"cat", "potion"}})["total"], 20);
    // Rounding up with total + size - 1 would pass the end of int64 at this size.
    settings.page_size = INT64_MAX;  // one page of everything, without overflowing
    r = op(budi, {{"op", "list"}, {"item", POTION}, {"page", 3}});
    EXPECT_EQ(r["pages"], 1);
    EXPECT_EQ(r["rows"].size(), 20u);
    settings.page_size = 8;

    budi_inv.gold = 100;
    ASSERT_TRUE(ok(op(budi, {{"op", "post_buy"}, {"item", POTION}, {"n", 3}, {"price", 20}})));
    r = op(budi, {{"op", "best"}, {"item", POTION}});
    EXPECT_EQ(r["sell_lo"], 96);
    // Adds up the units of all orders at the best price: four orders of two at 96.
    EXPECT_EQ(r["sell_lo_n"], 8);
    EXPECT_EQ(r["buy_hi"], 20);
    EXPECT_EQ(r["buy_hi_n"], 3);
    EXPECT_FALSE(r.contains("badge"));
    // A price of 0 stands for no order of that kind.
    EXPECT_EQ(op(budi, {{"op", "best"}, {"item", SWORD}})["sell_lo"], 0);
}

TEST_F(MarketRulesTest, MalformedArgumentsAreRefusedOrClampedNeverUsedRaw) {
    ASSERT_TRUE(ok(sell_order(rana, POTION, 5, 10)));
    const std::string id = order_of("rana");
    budi_inv.gold = 1000;
    // These pass the table, and the rules then find no such order. A fractional number or a list
    // as the id is already stopped by the table.
    for (const Json& oid : {Json(nullptr), Json("x"), Json(-1)})
        EXPECT_EQ(msg(op(budi, {{"op", "buy"}, {"oid", oid}})), "Order ini sudah tidak ada (mungkin sudah dibeli orang lain).");
    for (const Json& oid : {Json(1.0), Json::array({id})})
        EXPECT_EQ(msg(op(budi, {{"op", "buy"}, {"oid", oid}})), RequestTable::kBadArgument);
    // A count past the open units buys them all; a count below one buys one, and one that is
    // not a whole number buys nothing.
    Json r = op(budi, {{"op", "buy"}, {"oid", std::stoll(id)}, {"n", -9}});
    EXPECT_EQ(r["mk"]["add"], (Json{{POTION, 1}}));
    EXPECT_EQ(msg(op(budi, {{"op", "buy"}, {"oid", id}, {"n", "3"}})), RequestTable::kBadArgument);
    r = op(budi, {{"op", "buy"}, {"oid", id}, {"n", 9223372036854775807LL}});
    EXPECT_EQ(r["mk"]["add"], (Json{{POTION, 4}}));
    // One unit and then the four left, at 10 each, make 50 of the 1000.
    EXPECT_EQ(budi_inv.gold, 950);
    EXPECT_EQ(msg(op(budi, {{"op", "steal"}})), "Perintah pasar tidak dikenal.");
    EXPECT_EQ(msg(op(budi, Json::object())), "Perintah pasar tidak dikenal.");
}

TEST_F(MarketRulesTest, TheBookFileKeepsOnlyWhatMakesSense) {
    // Orders 7 and 8 are usable. The others fail by kind, by a negative or fractional count, or by
    // not being an object. Of the claims only the first holds something to take, and a value that
    // isn't a list gives its owner none.
    const char* file = R"({"next": 3, "orders": {
        "7": {"id": "7", "t": "s", "o": "Rana", "on": "Rana", "i": 1, "n": 4, "n0": 5, "p": 10, "at": 5},
        "8": {"t": "b", "o": "budi", "i": 1, "n": 2, "p": 3},
        "9": {"t": "x", "o": "budi", "i": 1, "n": 2, "p": 3},
        "10": {"t": "s", "o": "budi", "i": 1, "n": -2, "p": 3},
        "11": {"t": "s", "o": "budi", "i": 1, "n": 2.5, "p": 3},
        "12": [1, 2]},
      "claims": {"rana": [{"i": 0, "n": 0, "g": 50, "txt": "x", "at": 1}, {"i": 4, "n": 0, "g": 0}, "junk",
                          {"i": -3, "n": 2, "g": -5}],
                 "budi": "no list"}})";
    MarketBook b = MarketBook::from_json(engine::parse_json(file).value());
    EXPECT_EQ(b.orders.size(), 2u);
    // The owner is brought to lower case, since claims and orders are looked up under that key.
    EXPECT_EQ(b.orders.at("7").owner, "rana");
    // Without an original count the order takes its present one.
    EXPECT_EQ(b.orders.at("8").n0, 2);
    // The file says 3, but order 8 is kept, so the next number is 9. The dropped orders 9 to 12
    // don't count. Starting at 3 would in time reach 7 and overwrite an open order.
    EXPECT_EQ(b.next, 9);  // never hands out a number the book holds
    ASSERT_EQ(b.claims_of("rana").size(), 1u);
    EXPECT_EQ(b.claims_of("rana")[0].gold, 50);
    EXPECT_TRUE(b.claims_of("budi").empty());

    // Writing and reading again must change nothing. This comes before take_id(), which uses up a
    // number.
    const MarketBook again = MarketBook::from_json(b.to_json());
    EXPECT_EQ(again.to_json(), b.to_json());
    EXPECT_EQ(b.take_id(), "9");
    EXPECT_TRUE(MarketBook::from_json(Json{{"orders", Json::array()}}).orders.empty());
    EXPECT_EQ(MarketBook::from_json(Json{{"orders", Json::object()}}).to_json()["claims"], Json::object());
}

TEST(MarketSettingsTest, ThePackagedFileAndBadValues) {
    const MarketSettings s = MarketSettings::load();
    EXPECT_EQ(s.page_size, 8);
    EXPECT_EQ(s.tax_ppm, 40000);
    EXPECT_EQ(s.max_orders, 30);
    // Each value is judged on its own: the four bad ones fall back to their defaults, and the good
    // max_price of 12 is still taken.
    const MarketSettings bad = MarketSettings::from_json(
        Json{{"page_size", 0}, {"tax", 5}, {"max_qty", "x"}, {"expire_days", -1}, {"max_price", 12}});
    EXPECT_EQ(bad.page_size, 8);
    EXPECT_EQ(bad.tax_ppm, 40000);
    EXPECT_EQ(bad.max_qty, 9999);
    EXPECT_EQ(bad.expire_days, 30);
    EXPECT_EQ(bad.max_price, 12);
}

}  // namespace
}  // namespace tavri::test
