// The player market screen: number fields and previews in whole numbers, the sellable rows,
// mirrors of the bag that are malformed or do not fit, the offline notice, the save held
// back on every path of an action, one action at a time, late and stale replies, and the
// dialogs' proposals from the market prices.
#include <gtest/gtest.h>

#include <limits>

#include "../hud_fixture.hpp"
#include "core/market_data.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/market_screen_rules.hpp"
#include "screens/overlay/market_ui.hpp"
#include "screens/overlay/market_window.hpp"
#include "server/market_rules.hpp"
#include "server/request_table.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// Ids from the packaged item data. The tests rely on both items stacking, and on the potion being
// one that the market accepts.
constexpr int64_t POTION = 1;  // stackable, tradeable
constexpr int64_t FANG = 104;  // stackable material

// Stands in for the server. It keeps each request with its callback and answers none by itself, so
// a test decides whether a reply comes late, out of order, as a refusal or not at all.
class FakeMarket : public ServerRequests {
public:
    struct Sent {
        std::string kind;
        Json args;
        Answer answer;
    };
    bool online = true;
    std::vector<Sent> sent;
    int save_turns = 0;
    bool is_client_online() const override { return online; }
    void request(const std::string& kind, const Json& args, Answer answer) override {
        sent.push_back({kind, args, std::move(answer)});
    }
    void save_at_once() override { ++save_turns; }
    // Lists the operations of all requests since the last clear, answered ones included, because
    // answering empties the callback but leaves the entry.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const Sent& s : sent) out.push_back(engine::json_str(s.args, "op", ""));
        return out;
    }
    // Answers the oldest waiting request of an operation.
    bool answer(const std::string& op, bool ok, const std::string& msg, const Json& data = Json::object()) {
        for (Sent& s : sent)
            if (s.answer && engine::json_str(s.args, "op", "") == op) {
                // Taken out before the call, because the reply handler may send a new request.
                // That grows the vector and may move its elements, after which s would no longer
                // be valid.
                Answer a = std::move(s.answer);
                // A moved-from callback need not be empty, so it is cleared by hand. Otherwise the
                // same request could be answered twice.
                s.answer = nullptr;
                a({ok, msg, data});
                return true;
            }
        // No request of this operation is waiting. Tests that depend on a reply arriving check
        // this result.
        return false;
    }
};

// One listing as the server sends it, with i for the item, n for the count and p for the price.
// The tests use "s" for a sell order and "b" for a buy order, and own marks the player's own.
Json row(const std::string& id, const std::string& t, int64_t item, int64_t n, int64_t p, bool own = false) {
    return {{"id", id}, {"t", t}, {"i", item}, {"n", n}, {"n0", n}, {"p", p}, {"left", 3600}, {"own", own},
            {"who", "Sari"}};
}

TEST(MarketScreenRules, NumbersAndPreviewsStayWholeAndNeverOverflow) {
    struct Case {
        const char* text;
        int64_t value;
    } fields[] = {{"1a2", 12}, {"", 0}, {"abc", 0}, {"0007", 7}, {"9999999999", 9'999'999'999},
                  {"99999999999999999999999", std::numeric_limits<int64_t>::max()}};
    // Characters other than digits are skipped, so "1a2" reads as 12. No digits read as 0, and a
    // number beyond 64 bits stops at the largest value instead of wrapping.
    for (const Case& c : fields) EXPECT_EQ(MarketScreenRules::field_value(c.text), c.value) << c.text;

    // 3 * 100 = 300, less 4 % (12), leaves 288.
    EXPECT_EQ(MarketScreenRules::sale_preview(3, 3, 100), 288);
    // 3 * 333 = 999 and 4 % of it is 39.96. The tax is rounded down to 39, which leaves 960.
    EXPECT_EQ(MarketScreenRules::sale_preview(3, 3, 333), 960);
    EXPECT_EQ(MarketScreenRules::sale_preview(0, 3, 0), 1) << "count and price at least 1";
    EXPECT_EQ(MarketScreenRules::sale_preview(50, 3, 100), 288) << "no more than the bag holds";
    // The largest fields a player can type: no overflow, tax still 4 %.
    EXPECT_EQ(MarketScreenRules::sale_preview(9'999'999'999, 18 * 999, 9'999'999'999),
              17982 * 9'999'999'999 - 17982 * 9'999'999'999 / 100 * 4 - (17982 * 9'999'999'999 % 100) * 4 / 100);
    // The product is near 1e20, above the 64-bit limit of about 9.2e18, so it has to be capped
    // before it overflows.
    EXPECT_EQ(MarketScreenRules::deposit(9'999'999'999, 9'999'999'999), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(MarketScreenRules::deposit(0, 0), 1);
    // 99 are asked for but 4 are on offer, so the total is 4 * 25 = 100.
    EXPECT_EQ(MarketScreenRules::buy_total(25, 99, 4), 100);

    EXPECT_EQ(MarketScreenRules::max_affordable(10, 30, 5), 1) << "less gold than one unit";
    // 100 / 30 rounds down to 3, which is within the 10 on offer.
    EXPECT_EQ(MarketScreenRules::max_affordable(100, 30, 10), 3);
    // A price of 0 must not be divided by. All 5 on offer count as affordable.
    EXPECT_EQ(MarketScreenRules::max_affordable(1000, 0, 5), 5);

    EXPECT_EQ(MarketScreenRules::badge_text(150), "99");
    EXPECT_EQ(MarketScreenRules::badge_text(7), "7");
}

TEST(MarketScreenRules, NaturalOrderIgnoresCase) {
    // Runs of digits compare as numbers, so 2 comes before 10. Compared character by character,
    // "1" would put 10 first.
    EXPECT_TRUE(MarketScreenRules::natural_less("potion 2", "Potion 10"));
    EXPECT_FALSE(MarketScreenRules::natural_less("Potion 10", "potion 2"));
    // In plain character order the capital B would come before the small a, so this fails if case
    // is not ignored.
    EXPECT_TRUE(MarketScreenRules::natural_less("apel", "Batu"));
    EXPECT_TRUE(MarketScreenRules::natural_less("Kayu", "kayu 1"));
}

TEST(MarketScreenRules, MalformedRecordsReadAsNothing) {
    EXPECT_TRUE(MarketScreenRules::rows(Json("x")).empty());
    // Elements that are not objects are skipped. The one object stays, with its number id turned
    // into text and its unusable count and negative price read as 0.
    const auto rows = MarketScreenRules::rows(Json::array({1, "a", nullptr, {{"id", 7}, {"n", "many"}, {"p", -5}}}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "7");
    EXPECT_EQ(rows[0].n, 0);
    EXPECT_EQ(rows[0].price, 0);
    EXPECT_TRUE(MarketScreenRules::claims(Json::object()).empty());

    MarketScreenRules::Mirror m;
    // Without an "mk" object there is nothing to mirror, and the result is false.
    EXPECT_FALSE(MarketScreenRules::mirror(Json::object(), m));
    EXPECT_FALSE(MarketScreenRules::mirror({{"mk", "garbage"}}, m));
    // Each part is read by itself, so a bad "add" or "gold_d" does not reject the rest. Of the
    // four "take" entries just the last has both a usable item and a count.
    ASSERT_TRUE(MarketScreenRules::mirror(
        {{"mk",
          {{"take", Json::array({Json::array({"x", 2}), Json::array({1}), nullptr, Json::array({POTION, 2})})},
           {"add", "nope"},
           {"gold_d", "lots"}}}},
        m));
    ASSERT_EQ(m.take.size(), 1u);
    EXPECT_EQ(m.take[0].item, POTION);
    EXPECT_TRUE(m.add.empty());
    EXPECT_EQ(m.gold_d, 0);
}

// Puts a market window of its own into the world's layer and connects it to the fake server, so
// the tests don't go through the window the head-up display holds. Saves reach a counter instead
// of a server.
class MarketTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The gold sums in the tests start from here, for example 1000 - 60 = 940 after a
        // purchase.
        inv().gold = 1000;
        inv().from_server = true;  // saves go to the server hook
        inv().save_hold = false;
        inv()._save_pending = false;
        // Captures the fixture, so TearDown clears the hook. A later save would otherwise call
        // into a destroyed object.
        inv().hooks.send_save = [this](const Json&) { ++saves; };
        win = world->layer().add<MarketWindow>(*world, inv(), server);
        frame();
    }
    void TearDown() override {
        inv().hooks.send_save = nullptr;
        inv().from_server = false;
        inv().save_hold = false;
    }
    void open() {
        win->open();
        frame();
    }
    FakeMarket server;
    MarketWindow* win = nullptr;
    int saves = 0;
};

TEST_F(MarketTest, TheWorldsMarketIsTheMarketWindow) {
    // The screen is returned by reference. Casting its address gives null for another type, which
    // the next line can check, where casting the reference would throw.
    auto* ui = dynamic_cast<MarketUI*>(&hud->screens().market());
    ASSERT_NE(ui, nullptr);
    ui->open();
    frame();
    EXPECT_TRUE(ui->is_open());
    EXPECT_FALSE(world->input_free()) << "the map waits while the market is open";
    ui->close();
    frame();
    EXPECT_FALSE(ui->is_open());
}

TEST_F(MarketTest, OfflineOnlyTheNoticeStandsAndNothingIsSent) {
    // Set before opening, so the window finds the server offline from the start.
    server.online = false;
    open();
    ASSERT_NE(win->notice(), nullptr);
    EXPECT_NE(win->notice()->text().find("Pasar pemain hanya tersedia"), std::string::npos);
    // Neither changing the tab nor collecting may send anything while offline, so both are tried
    // before the list of requests is checked.
    win->choose_tab("done");
    win->take_all();
    EXPECT_TRUE(server.sent.empty());
}

TEST_F(MarketTest, OpeningAsksForClaimsAndThePageAndShowsTheBadgeCapped) {
    open();
    // The order matters to the lines below, which read the listing request at index 1.
    EXPECT_EQ(server.ops(), (std::vector<std::string>{"claims", "list"}));
    EXPECT_EQ(engine::json_str(server.sent[1].args, "mode", ""), "s");
    EXPECT_EQ(engine::json_int(server.sent[1].args, "page", -1), 0);
    server.answer("claims", true, "", {{"claims", Json::array()}, {"badge", 150}});
    EXPECT_EQ(win->badge_shown(), "99");
    server.answer("list", true, "",
                  {{"rows", Json::array({row("3", "s", POTION, 5, 20), row("4", "s", FANG, 2, 9, true)})},
                   {"page", 1},
                   {"pages", 3}});
    EXPECT_EQ(win->drawn_rows().size(), 2u);
    // Pages count from 0 in messages and from 1 on the screen, so page 1 of 3 shows as 2 / 3.
    EXPECT_EQ(win->page_text(), "Hal 2 / 3");
}

TEST_F(MarketTest, WornItemsAreNotForSaleAndTwoStacksMakeOneRow) {
    // The third value decides what can be sold: -1 and 100 both pass and 40 does not. The potions
    // add up to 4 + 6 = 10 in one row, and the fang gets none.
    inv().bag[0] = BagEntry{POTION, 4, -1};
    inv().bag[3] = BagEntry{POTION, 6, 100};
    inv().bag[5] = BagEntry{FANG, 1, 40};
    open();
    win->choose_tab("sell");
    ASSERT_EQ(win->stack_rows().size(), 1u);
    EXPECT_EQ(win->stack_rows()[0].item, POTION);
    EXPECT_EQ(win->stack_rows()[0].n, 10);
}

TEST_F(MarketTest, TheSellPreviewOfThreeAtOneHundredIs288) {
    inv().bag[0] = BagEntry{POTION, 3, -1};
    open();
    win->open_sell(POTION, 3);
    win->type_price("100");
    // Checked before use because the parts of a dialog are pointers.
    ASSERT_TRUE(win->dialog().total);
    EXPECT_EQ(win->dialog().total->text(), "Bila terjual semua kamu menerima 288 emas (setelah pajak pasar).");
    // The field keeps 12 from this text, and the sale is then cut to the 3 potions in the bag.
    win->type_count("1a2");
    win->press_action();
    // Refers into the list of sent requests, so nothing may be sent while args is in use.
    const Json& args = server.sent.back().args;
    EXPECT_EQ(engine::json_str(args, "op", ""), "post_sell");
    EXPECT_EQ(engine::json_int(args, "n", 0), 3) << "12 typed, 3 held";
    EXPECT_EQ(engine::json_int(args, "price", 0), 100);
}

// The server's market with its own tax rate: the window learns the rate from the server's
// reply, and its sell preview is the gold the server then pays for that sale.
TEST_F(MarketTest, TheSellPreviewIsWhatTheServerPaysAtItsOwnRate) {
    // The least the server rules need to run: a fixed clock, a commit that returns an empty text,
    // with which the operations below succeed, and no output.
    struct Quiet : MarketEvents {
        int64_t now() const override { return 1'700'000'000; }
        std::string commit(MarketTrader&, const std::string&, bool) override { return {}; }
        void notify(const std::string&, const std::string&) override {}
        void log(const std::string&) override {}
        void book_changed() override {}
    } events;
    // The cases include totals whose tax is not whole, such as 3 * 9 * 0.5 = 13.5. The window and
    // the server then have to round the same way.
    struct Case {
        double rate;
        int64_t price;
    } cases[] = {{0.07, 100}, {0.0, 100}, {0.04, 333}, {0.5, 9}, {0.123457, 77}};
    for (const Case& c : cases) {
        // A new book for each rate, so the first order in it is the one this round posts.
        MarketBook book;
        const MarketSettings settings = MarketSettings::from_json(Json{{"tax", c.rate}});
        MarketRules rules(book, settings, events);
        // The seller's whole gold is later taken as the payment, so the seller has to begin each
        // round with none.
        Inventory buyer_inv, seller_inv;
        buyer_inv.gold = 100'000;
        seller_inv.bag[0] = BagEntry{POTION, 3, -1};
        MarketTrader buyer{buyer_inv, "budi", "Budi", 3}, seller{seller_inv, "rana", "Rana", 2};
        RequestTable table;
        // Finds the trader behind a peer number: the buyer's number gives the buyer and any other
        // gives the seller.
        rules.add_rows(table, [&](int peer, const std::function<Json(MarketTrader&)>& rule) {
            return rule(peer == buyer.peer ? buyer : seller);
        });
        ASSERT_TRUE(table.run(buyer.peer, "market", {{"op", "post_buy"}, {"item", POTION}, {"n", 3}, {"price", c.price}})["ok"]);
        // The real claims reply of the rules. Handing it to the window below is how the window
        // learns this round's tax rate.
        const Json claims = table.run(seller.peer, "market", {{"op", "claims"}});

        inv().bag[0] = BagEntry{POTION, 3, -1};
        open();
        ASSERT_TRUE(server.answer("claims", true, "", claims));
        win->open_sell(POTION, 3);
        win->type_price(std::to_string(c.price));
        ASSERT_TRUE(win->dialog().total);
        // Copied before the sale, because the dialog is closed at the end of the round.
        const std::string shown = win->dialog().total->text();

        const Json sold = table.run(seller.peer, "market", {{"op", "sell"}, {"oid", book.orders.begin()->first}, {"n", 3}});
        ASSERT_TRUE(sold["ok"]) << sold.dump();
        EXPECT_EQ(shown, "Bila terjual semua kamu menerima " + MarketData::fmt_gold(seller_inv.gold) +
                             " emas (setelah pajak pasar).")
            << "tax " << c.rate;
        win->close_dialog();
        win->close();
        frame();
        // Drops the listing request that was left unanswered. The next round then starts with no
        // old request that an answer could reach first.
        server.sent.clear();
    }
}

TEST_F(MarketTest, MarketPricesProposeAPriceAndTheDirectSaleSkipsOwnOrders) {
    open();
    win->open_sell(POTION, 5);
    // The cheapest offer is 1 gold. Going below it would propose 0, so the price stays at 1.
    server.answer("best", true, "", {{"sell_lo", 1}, {"sell_lo_n", 4}, {"buy_hi", 50}, {"buy_hi_n", 2}});
    EXPECT_EQ(win->dialog().price->text(), "1") << "never below 1";
    EXPECT_EQ(win->dialog().info1->text(), "Jual termurah saat ini: 1 emas (4)");
    // Answers go to the oldest waiting request, so this one has to be used up before the dialog's
    // own listing can be answered.
    ASSERT_TRUE(server.answer("list", true, "", {{"rows", Json::array()}}));  // the open's own listing
    EXPECT_EQ(engine::json_str(server.sent.back().args, "mode", ""), "b");
    server.answer("list", true, "",
                  {{"rows", Json::array({row("8", "b", POTION, 9, 50, true), row("9", "b", POTION, 2, 45)})}});
    // Row 8 pays more but is the player's own order, so the sale goes to row 9. That buyer wants
    // 2, fewer than the 5 held.
    EXPECT_EQ(win->dialog().direct_button->text, "Jual 2 @ 45");
    EXPECT_FALSE(win->dialog().direct_button->disabled);

    // Only own buy orders: the button stays as it was.
    win->open_sell(POTION, 5);
    server.answer("best", true, "", {{"buy_hi", 50}, {"buy_hi_n", 9}});
    server.answer("list", true, "", {{"rows", Json::array({row("8", "b", POTION, 9, 50, true)})}});
    EXPECT_EQ(win->dialog().direct_button->text, "Jual Langsung");
    EXPECT_TRUE(win->dialog().direct_button->disabled);

    win->open_order(POTION);
    server.answer("best", true, "", {{"buy_hi", 50}, {"buy_hi_n", 9}});
    // A new buy order proposes one more than the best standing offer: 50 + 1.
    EXPECT_EQ(win->dialog().price->text(), "51");
}

TEST_F(MarketTest, AReplyForAClosedDialogChangesNothingInTheNextOne) {
    open();
    win->open_sell(POTION, 5);
    win->open_order(FANG);  // the sell dialog's "best" is still on its way
    // Reaches the oldest "best", the one asked by the sell dialog that the order dialog has
    // replaced. The new dialog has to go on waiting for its own reply.
    server.answer("best", true, "", {{"sell_lo", 300}, {"sell_lo_n", 1}});
    EXPECT_EQ(win->dialog().kind, "order");
    EXPECT_EQ(win->dialog().info1->text(), "Memeriksa harga pasar...");
}

TEST_F(MarketTest, AnActionHoldsSavesUntilItsReplyAndTwoPressesSendOne) {
    open();
    win->open_buy(MarketScreenRules::rows(Json::array({row("12", "s", POTION, 5, 20)}))[0]);
    win->type_count("3");
    // Opening may already have saved, so the counts below are measured from here.
    const int before = saves;
    win->press_action();
    // No reply has come yet, so the second press finds the window busy and must send nothing.
    win->press_action();
    const std::vector<std::string> ops = server.ops();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "buy"), 1);
    EXPECT_EQ(saves, before + 1) << "the save goes first";
    EXPECT_EQ(server.save_turns, 1);
    EXPECT_TRUE(inv().save_hold);
    EXPECT_TRUE(win->busy());
    // During the hold a save is just noted as pending. Going out now, it would carry the bag as it
    // was before the purchase was mirrored.
    inv().save();
    EXPECT_EQ(saves, before + 1) << "held back";
    EXPECT_TRUE(inv()._save_pending);

    server.answer("buy", true, "Membeli Ramuan x3 seharga 60 emas.",
                  {{"mk", {{"add", Json::array({Json::array({POTION, 3})})}, {"take", Json::array()}, {"gold_d", -60}}},
                   {"badge", 2}});
    EXPECT_FALSE(win->busy());
    EXPECT_FALSE(inv().save_hold);
    EXPECT_FALSE(inv()._save_pending);
    // One save goes out for the pending request and the mirrored purchase together, after the
    // potions and the gold are in place.
    EXPECT_EQ(saves, before + 2);
    EXPECT_EQ(inv().bag_count(POTION), 3);
    EXPECT_EQ(inv().gold, 940);
    EXPECT_EQ(win->badge(), 2);
    EXPECT_FALSE(win->dialog_open()) << "a success closes the dialog";
    ASSERT_NE(win->toast_label(), nullptr);
    EXPECT_EQ(win->toast_label()->text(), "Membeli Ramuan x3 seharga 60 emas.");
}

TEST_F(MarketTest, ARefusedActionKeepsTheDialogAndEndsTheHold) {
    open();
    win->open_buy(MarketScreenRules::rows(Json::array({row("12", "s", POTION, 5, 20)}))[0]);
    win->press_action();
    server.answer("buy", false, "Emas tidak cukup.");
    EXPECT_FALSE(inv().save_hold);
    EXPECT_TRUE(win->dialog_open());
    ASSERT_FALSE(world->chat_lines().empty());
    // A refusal shows in the chat, and the dialog stays open so that the player can correct the
    // entry.
    EXPECT_EQ(world->chat_lines().back().text, "Emas tidak cukup.");
}

TEST_F(MarketTest, ADroppedReplyStillEndsTheHoldAndTheBusyFlag) {
    open();
    win->take_all();
    ASSERT_TRUE(inv().save_hold);
    inv().save();
    // Taken after the save that was held back, so the one extra save counted below is that save
    // going out.
    const int before = saves;
    // Destroys the callback without calling it. Ending the hold therefore can't depend on a reply:
    // it has to happen when the callback itself goes away.
    server.sent.clear();  // the connection went and its waiting requests with it
    EXPECT_FALSE(inv().save_hold);
    EXPECT_FALSE(win->busy());
    EXPECT_EQ(saves, before + 1) << "the save held back goes out";
}

TEST_F(MarketTest, AnActionReplyAfterClosingIsStillMirroredAndSaved) {
    open();
    win->take_all();
    win->close();
    frame();
    const int before = saves;
    // The window is already closed, but the server has carried out the action. The gold must still
    // reach the bag and be saved, or the two would differ.
    server.answer("take_all", true, "Diambil: +500 emas.", {{"mk", {{"gold_d", 500}}}, {"claims", Json::array()}});
    EXPECT_EQ(inv().gold, 1500);
    EXPECT_EQ(saves, before + 1);
    EXPECT_FALSE(win->shown());
    EXPECT_EQ(win->box(), nullptr) << "nothing is rebuilt";
}

TEST_F(MarketTest, AMirrorThatFindsNoCellDropsEverythingAtThePlayersFeet) {
    // No cell is free and there is no potion stack to join, so nothing from the reply fits.
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) inv().bag[static_cast<size_t>(i)] = BagEntry{FANG, 999, -1};
    open();
    win->take_all();
    // Counted between the request and the reply, so the single new line comes from the reply.
    const size_t lines = world->chat_lines().size();
    server.answer("take_all", true, "", {{"mk", {{"add", Json::array({Json::array({POTION, 30})})}}}});
    EXPECT_EQ(inv().bag_count(POTION), 0);
    ASSERT_EQ(world->chat_lines().size(), lines + 1);
    EXPECT_NE(world->chat_lines().back().text.find("x30 diletakkan di tanah"), std::string::npos);
}

TEST_F(MarketTest, AMalformedActionReplyCannotCrashTheMirror) {
    open();
    const Json replies[] = {
        Json::object(),
        {{"mk", nullptr}},
        {{"mk", Json::array({1, 2})}},
        {{"mk", {{"add", Json::array({Json::array({POTION}), Json::array({-4, 3}), Json::array({POTION, -3}),
                                       Json::array({987654321, 5}), "x"})},
                 {"take", Json::array({Json::array({POTION, 1e30})})},
                 {"gold_d", -1e300}}},
         {"badge", "many"}},
    };
    for (const Json& data : replies) {
        // A new request goes out in each round because the reply before it ended the busy state,
        // however malformed it was.
        win->take_all();
        server.answer("take_all", true, "ok", data);
        EXPECT_FALSE(win->busy());
        EXPECT_GE(inv().gold, 0);
    }
    // Every potion entry in "add" lacks a count or has a negative one, so none may arrive.
    EXPECT_EQ(inv().bag_count(POTION), 0);
    // The loss of 1e300 does not fit a 64-bit number. It has to be limited before it is subtracted
    // from the 1000 gold.
    EXPECT_EQ(inv().gold, 0) << "a huge loss stops at zero";
}

TEST_F(MarketTest, AListReplyForAnotherTabIsDroppedAndReopeningKeepsTabAndFilter) {
    open();
    win->choose_tab("mine");
    // Answers the listing requested on opening, after the tab has moved on. Its row must not show
    // up among the player's own orders.
    server.answer("list", true, "", {{"rows", Json::array({row("3", "s", POTION, 5, 20)})}});
    EXPECT_TRUE(win->order_rows().empty()) << "the Beli page came after the tab changed";
    server.answer("mine", true, "", {{"rows", Json::array({row("3", "s", POTION, 5, 20, true)})}});
    EXPECT_EQ(win->order_rows().size(), 1u);
    win->set_filter("tier", 2);
    win->close();
    frame();
    win->open();
    frame();
    EXPECT_EQ(win->tab(), "mine");
    // The tab and the filter outlive closing, while the page starts again at 0.
    EXPECT_EQ(engine::json_int(win->filter(), "tier", 0), 2);
    EXPECT_EQ(win->page(), 0);
}

TEST_F(MarketTest, MaksBuysWhatTheGoldPaysForOrOne) {
    open();
    inv().gold = 10;
    win->open_buy(MarketScreenRules::rows(Json::array({row("12", "s", POTION, 5, 30)}))[0]);
    win->press_max();
    // 10 gold buys none at 30, but the field does not go below 1.
    EXPECT_EQ(win->dialog().count->text(), "1");
    inv().gold = 100;
    // The gold is read again at each press, so the same dialog now gives 100 / 30 = 3, and 3 * 30
    // = 90.
    win->press_max();
    EXPECT_EQ(win->dialog().count->text(), "3");
    EXPECT_EQ(win->dialog().total->text(), "Total: 90 emas");
}

}  // namespace
}  // namespace tavri::test
