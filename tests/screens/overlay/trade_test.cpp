// The trade window: offers sent once after a burst of taps or keys, what the fields admit,
// state updates held while typing, the local offer kept while unsent, the fit check, the
// save held from agreeing to the end, the finished trade's mirror and summary line,
// cancelling, a lost connection, and events that are not well formed.
#include <gtest/gtest.h>

#include "../hud_fixture.hpp"
#include "core/bag_fit.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/trade_rules.hpp"
#include "screens/overlay/trade_ui.hpp"
#include "screens/overlay/trade_window.hpp"
#include "server/trade_exchange.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// Plays the trade window against a fake server that records trade requests, while the partner's
// side arrives as JSON events. Tests open a trade with a state event, change the own offer by taps
// or typed text, let frames pass until the quiet time is over, and compare the requests, the bag,
// the gold and the chat. The save hold runs through many of them: agreeing sets it, and a refusal,
// a failed exchange, the end of the trade or a lost connection lifts it. Two tests need no window
// and check the fit rules alone, one of them against the server's exchange.
constexpr int64_t POTION = 1;  // stackable, light
constexpr int64_t FANG = 104;  // stackable material

class FakeTrades : public ServerRequests {
public:
    struct Sent {
        Json args;
        Answer answer;
    };
    bool online = true;
    std::vector<Sent> sent;
    bool is_client_online() const override { return online; }
    void request(const std::string& kind, const Json& args, Answer answer) override {
        // Requests of other kinds are dropped, so the counts in the tests are about trades alone.
        if (kind == "trade") sent.push_back({args, std::move(answer)});
    }
    std::vector<Json> of(const std::string& op) const {
        std::vector<Json> out;
        for (const Sent& s : sent)
            if (engine::json_str(s.args, "op", "") == op) out.push_back(s.args);
        return out;
    }
    void answer_last(bool ok, const std::string& msg) {
        // Moved out, so that each request is answered at most once; the check after it passes over
        // requests that were sent without an answer.
        Answer a = std::move(sent.back().answer);
        if (a) a({ok, msg, Json::object()});
    }
};

// Builds a state event as the window receives it. An entry under "items" is cell, item, count and,
// when given, durability, so [0,1,3] means 3 of item 1 from cell 0.
Json state(const Json& mine_items, int64_t mine_gold, const Json& their_items, int64_t their_gold, bool my_ok = false,
           bool their_ok = false) {
    return {{"open", true},
            {"partner", "Penjual1"},
            {"mine", {{"items", mine_items}, {"gold", mine_gold}}},
            {"theirs", {{"items", their_items}, {"gold", their_gold}}},
            {"my_ok", my_ok},
            {"their_ok", their_ok}};
}
Json empty_state() { return state(Json::array(), 0, Json::array(), 0); }

class TradeTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        inv().gold = 500;
        inv().from_server = true;
        // The hold and the pending save are cleared before the window exists, so the save counts
        // in the tests come from the trade alone.
        inv().save_hold = false;
        inv()._save_pending = false;
        inv().hooks.send_save = [this](const Json&) { ++saves; };
        win = world->layer().add<TradeWindow>(*world, inv(), server);
        frame();
    }
    void TearDown() override {
        // The hook captures this fixture and has to go before the fixture does.
        inv().hooks.send_save = nullptr;
        inv().from_server = false;
        inv().save_hold = false;
    }
    void run(double seconds) {
        // Steps of 0.05 s, so that timers run down as they would over many frames. The small
        // margin keeps rounding in the sum from adding a step: run(0.1) is two frames, not three.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) frame(0.05);
    }
    FakeTrades server;
    TradeWindow* win = nullptr;
    int saves = 0;
};

TEST_F(TradeTest, TheWorldsTradeScreenIsTheTradeWindowAndIgnoresInvitations) {
    auto* ui = dynamic_cast<TradeUI*>(&hud->screens().trade());
    ASSERT_NE(ui, nullptr);
    // An invitation carries no open trade, so it must neither open the window nor start one.
    ui->on_event({{"invite", "Sari"}});
    frame();
    EXPECT_FALSE(ui->is_open());
    EXPECT_FALSE(ui->window().trading());
}

TEST_F(TradeTest, TheFirstStateOpensTheWindowAndSavesAtOnce) {
    win->on_event(empty_state());
    frame();
    EXPECT_TRUE(win->shown());
    EXPECT_FALSE(world->input_free());
    ASSERT_NE(win->title_label(), nullptr);
    EXPECT_EQ(win->title_label()->text(), "Trade dengan Penjual1");
    // The bag is saved at once when the trade opens, so that the server's copy matches what is
    // about to be offered.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(world->chat_lines().back().text, "Trade dengan Penjual1 dimulai.");
}

// Each tap starts the quiet time again. The taps fall at 0, 0.1 and 0.2 s; at 0.5 s nothing has
// been sent, at 0.6 s one offer holds all three cells. A timer that ran from the first tap would
// have sent too early.
TEST_F(TradeTest, ThreeTapsWithinAFractionOfASecondSendOneOffer) {
    inv().bag[0] = BagEntry{POTION, 5, -1};
    inv().bag[2] = BagEntry{FANG, 40, -1};
    inv().bag[7] = BagEntry{POTION, 2, -1};
    win->on_event(empty_state());
    frame();
    win->tap_cell(0);
    run(0.1);
    win->tap_cell(2);
    run(0.1);
    win->tap_cell(7);
    win->tap_cell(4);  // an empty cell does nothing
    run(0.3);
    EXPECT_TRUE(server.of("offer").empty()) << "0.3 s after the last tap: still quiet";
    run(0.1);
    const auto offers = server.of("offer");
    ASSERT_EQ(offers.size(), 1u);
    // A tap offers the whole stack, and entries stay apart by cell: cells 0 and 7 both hold
    // potions but are not added up.
    EXPECT_EQ(offers[0]["items"], Json::parse("[[0,1,5],[2,104,40],[7,1,2]]"));
    EXPECT_EQ(engine::json_int(offers[0], "gold", -1), 0);
    run(1.0);
    // Another quiet second proves that an offer already sent is not sent again.
    EXPECT_EQ(server.of("offer").size(), 1u);
}

TEST_F(TradeTest, FieldsAdmitWholeNumbersWithinWhatIsHeld) {
    inv().bag[0] = BagEntry{POTION, 10, -1};
    win->on_event(state(Json::parse("[[0,1,10]]"), 0, Json::array(), 0));
    frame();
    struct Case {
        const char* count;
        int64_t offered;
        const char* gold;
        int64_t gold_offered;
    } cases[] = {{"25", 10, "abc", 0}, {"abc", 1, "9999", 500}, {"4", 4, "120", 120}, {"", 1, "", 0}};
    // The count is held between 1 and the 10 in the cell, so "25" gives 10, while "abc" and an
    // empty field give 1. Gold is held between 0 and the 500 owned, so "9999" gives 500 and "abc"
    // gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        win->type_count(0, c.count);
        win->type_gold(c.gold);
        EXPECT_TRUE(win->dirty());
        EXPECT_NEAR(win->countdown(), TradeWindow::TYPE_QUIET, 1e-9);
        // Longer than the quiet time after typing, so each pass sends its own offer and back()
        // below belongs to this case.
        run(0.7);
        const Json last = server.of("offer").back();
        EXPECT_EQ(last["items"][0][2], c.offered);
        EXPECT_EQ(engine::json_int(last, "gold", -1), c.gold_offered);
    }
}

// Drawing a new state would rebuild the field under the player's fingers, so the window keeps the
// state and draws it in the first frame after editing ends.
TEST_F(TradeTest, AStateThatArrivesWhileTypingWaitsForTheFieldToLetGo) {
    win->on_event(empty_state());
    frame();
    const std::string before = win->summary_text();
    win->set_editing(true);
    win->on_event(state(Json::array(), 0, Json::parse("[[1,104,7]]"), 0, false, true));
    frame();
    EXPECT_TRUE(win->held_back());
    EXPECT_EQ(win->summary_text(), before) << "nothing on screen changes";
    win->set_editing(false);
    frame();
    EXPECT_FALSE(win->held_back());
    EXPECT_NE(win->summary_text().find("Taring Serigala x7"), std::string::npos);
    EXPECT_NE(win->summary_text().find("Penjual1 sudah SETUJU."), std::string::npos);
}

TEST_F(TradeTest, AnAgreementNamesThePartnersOfferAsDrawn) {
    // Adds the number of the partner's offer. An agreement sends back the number it was given for,
    // and the server can refuse it when the offer has changed since.
    auto numbered = [](Json st, int64_t v) {
        st["theirs"]["v"] = v;
        return st;
    };
    win->on_event(numbered(state(Json::array(), 0, Json::parse("[[1,104,7]]"), 0), 4));
    frame();
    // A switch arrives while a field is being typed in: it is not drawn yet, so not agreed to.
    win->set_editing(true);
    win->on_event(numbered(state(Json::array(), 0, Json::parse("[[1,104,1]]"), 0), 6));
    // Offer 6 has arrived but 4 is still on screen, so the request must name 4. Sending 6 would
    // accept one fang where the player sees seven.
    win->agree();
    ASSERT_EQ(server.of("ok").size(), 1u);
    EXPECT_EQ(server.of("ok")[0]["v"], 4);
    server.answer_last(false, "Tawaran Penjual1 sudah berubah. Periksa lagi lalu setuju.");
    EXPECT_EQ(win->toast_label()->text(), "Tawaran Penjual1 sudah berubah. Periksa lagi lalu setuju.");
    win->set_editing(false);
    frame();
    EXPECT_NE(win->summary_text().find("Taring Serigala x1"), std::string::npos) << "the new offer is shown";
    win->agree();
    EXPECT_EQ(server.of("ok").back()["v"], 6);
}

TEST_F(TradeTest, AnUnsentChangeKeepsTheLocalOfferAndASentOneTakesTheServers) {
    inv().bag[0] = BagEntry{POTION, 5, -1};
    inv().bag[1] = BagEntry{FANG, 5, -1};
    win->on_event(empty_state());
    frame();
    win->tap_cell(0);
    // This state was made before the tap reached the server. Taking its offer over would undo the
    // tap, so the own side stays as it is until the change is sent.
    win->on_event(state(Json::parse("[[1,104,5]]"), 0, Json::array(), 0));
    ASSERT_EQ(win->own().size(), 1u);
    EXPECT_EQ(win->own()[0].first, 0) << "the tap is not sent yet";
    // Longer than the quiet time after a tap: the offer goes out, the window is no longer dirty,
    // and the next state's own side counts again.
    run(0.5);
    win->on_event(state(Json::parse("[[1,104,5]]"), 0, Json::array(), 0));
    ASSERT_EQ(win->own().size(), 1u);
    EXPECT_EQ(win->own()[0].first, 1);
}

TEST_F(TradeTest, AgreeingRefusesWhatWouldNotFitAndSendsNothing) {
    // Full stacks of potions in each cell: twenty fangs can neither join a stack nor find an empty
    // cell.
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) inv().bag[static_cast<size_t>(i)] = BagEntry{POTION, 999, -1};
    win->on_event(state(Json::array(), 0, Json::parse("[[0,104,20]]"), 0));
    frame();
    win->agree();
    EXPECT_TRUE(server.of("ok").empty());
    // The check comes before the request, so a refusal here must not leave a hold behind: no
    // answer would come to lift it.
    EXPECT_FALSE(inv().save_hold);
    EXPECT_EQ(world->chat_lines().back().text,
              "Inventorimu penuh! Kosongkan slot tas dulu untuk menerima barang dari Penjual1.");
    ASSERT_NE(win->toast_label(), nullptr);
    EXPECT_EQ(win->toast_label()->text(), world->chat_lines().back().text);
}

TEST(TradeRules, TheFitCheckCountsCellsStacksWornItemsAndWeight) {
    Inventory inv;
    inv.gold = 0;
    // Four potions top up the stack of 995; the fifth needs a cell.
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) inv.bag[static_cast<size_t>(i)] = BagEntry{FANG, 999, -1};
    inv.bag[3] = BagEntry{POTION, 995, -1};
    const std::vector<TradeRules::Entry> four{{0, POTION, 4, -1}}, five{{0, POTION, 5, -1}};
    // Stacks end at 999, so 995 + 4 fits the cell and weight alone is left to refuse. The limit is
    // shown as a whole number, hence the cast.
    EXPECT_EQ(TradeRules::fits(inv, {}, four, "B"), "Barang terlalu berat! Kapasitasmu " +
                                                        std::to_string(static_cast<int64_t>(inv.capacity())) + " kg.")
        << "room in cells, but a bag full of fangs is far too heavy";
    inv.bag = {};
    inv.bag[3] = BagEntry{POTION, 995, -1};
    for (int i = 0; i < Inventory::BAG_SIZE; ++i)
        if (i != 3) inv.bag[static_cast<size_t>(i)] = BagEntry{POTION + 1, 1, -1};
    // With light goods in the other cells the same four potions pass. Five leave one over after
    // 999, and no cell is free for it. An empty partner name reads "pemain lain" in the message.
    EXPECT_EQ(TradeRules::fits(inv, {}, four, ""), "");
    EXPECT_EQ(TradeRules::fits(inv, {}, five, ""),
              "Inventorimu penuh! Kosongkan slot tas dulu untuk menerima barang dari pemain lain.");
    // Offering a cell frees it.
    EXPECT_EQ(TradeRules::fits(inv, {{0, 1}}, five, ""), "");
}

// One pair of bags, the partner's goods and the own offer: the window's check before
// agreeing and the server's exchange refuse exactly the same trades.
TEST(TradeRules, TheWindowsFitCheckAndTheServersExchangeAgree) {
    constexpr int64_t SWORD = 97;  // one per cell, wears
    auto filled = [](int64_t item, int n) {
        BagFit::Bag bag;
        for (BagCell& c : bag) c = BagEntry{item, n, -1};
        return bag;
    };
    auto with = [](BagFit::Bag bag, int cell, BagCell entry) {
        // The bag comes in by value, so each case changes its own copy and "others" stays as it
        // was.
        bag[static_cast<size_t>(cell)] = entry;
        return bag;
    };
    const BagFit::Bag others = filled(POTION + 1, 1);
    struct Case {
        const char* what;
        BagFit::Bag mine;
        TradeRules::Own own;
        std::vector<TradeRules::Entry> theirs;
        bool fits;
    } cases[] = {
        {"an empty bag takes a stack", BagFit::Bag{}, {}, {{0, POTION, 20, -1}}, true},
        {"every cell holds another item", others, {}, {{0, POTION, 1, -1}}, false},
        {"the own offer frees a cell", others, {{4, 1}}, {{0, POTION, 1, -1}}, true},
        {"a stack tops up", with(others, 2, BagEntry{POTION, 990, -1}), {}, {{0, POTION, 9, -1}}, true},
        {"room in cells but far too heavy", with(filled(FANG, 999), 3, BagEntry{POTION, 990, -1}), {},
         {{0, POTION, 1, -1}}, false},
        {"two swords need two cells", with(others, 7, std::nullopt), {}, {{0, SWORD, 1, 80}, {1, SWORD, 1, 60}},
         false},
    };
    for (const Case& c : cases) {
        // New inventories for each case, so no goods carry over. The partner holds nothing but
        // what is offered, which leaves the own bag's cells and weight to decide the result.
        Inventory me, partner;
        me.bag = c.mine;
        const bool window = TradeRules::fits(me, c.own, c.theirs, "Budi").empty();
        EXPECT_EQ(window, c.fits) << c.what;

        TradeOffer theirs, mine;
        for (const TradeRules::Entry& e : c.theirs) {
            partner.bag[static_cast<size_t>(e.cell)] = BagEntry{e.item, static_cast<int>(e.n), e.dur};
            theirs.items.push_back({e.cell, e.item, e.n, e.dur});
        }
        for (const auto& [cell, n] : c.own) {
            // An own offer has to name a filled cell, because the optional is read below without a
            // check; the one case that uses it names cell 4, which is filled.
            const BagCell& held = me.bag[static_cast<size_t>(cell)];
            mine.items.push_back({cell, held->id, n, held->dur});
        }
        const TradeExchange::Result r = TradeExchange::run({partner, "Budi", theirs}, {me, "Rana", mine});
        // An empty fail text means that the exchange went through, just as an empty text from fits
        // means that there is room.
        EXPECT_EQ(r.fail.empty(), window) << c.what << ": " << r.fail;
    }
}

TEST_F(TradeTest, AFinishedTradeMirrorsTheBagAndSumsItUp) {
    inv().bag[0] = BagEntry{POTION, 5, -1};
    win->on_event(state(Json::parse("[[0,1,3]]"), 0, Json::array(), 150, false, true));
    frame();
    win->agree();
    ASSERT_EQ(server.of("ok").size(), 1u);
    EXPECT_TRUE(inv().save_hold);
    server.answer_last(true, "");
    // The yes only says that the agreement was taken. A save sent before the exchange could still
    // carry the old bag, so the hold stays.
    EXPECT_TRUE(inv().save_hold) << "held until the trade ends";
    const int before = saves;
    inv().server_rev = 4;
    // Entries in "gave" and "got" are item, count and durability, without the cell that leads the
    // entries of a state. Here 3 of the 5 potions leave and 2 stay, gold goes from 500 to 650, and
    // revision 5 follows directly on 4, so it is taken over.
    win->on_event({{"done", true},
                   {"partner", "Penjual1"},
                   {"gave", Json::parse("[[1,3,-1]]")},
                   {"got", Json::array()},
                   {"gold_d", 150},
                   {"rev", 5}});
    frame();
    EXPECT_EQ(inv().server_rev, 5) << "the saves from now on name the trade";
    EXPECT_FALSE(inv().save_hold);
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(inv().bag[0]->n, 2);
    EXPECT_EQ(inv().gold, 650);
    EXPECT_FALSE(win->shown());
    EXPECT_EQ(world->chat_lines().back().text, "Trade dengan Penjual1 selesai: memberi " +
                                                   Items::instance().item_name(POTION) + " x3; +150 emas.");
}

TEST_F(TradeTest, AWornSwordArrivesWithItsDurabilityAndWhatFindsNoCellIsDropped) {
    // Any weapon from the item table will do; 0 means that none was found, and the test cannot go
    // on without one.
    const int64_t sword = item_with_slot("weapon", false);
    ASSERT_NE(sword, 0);
    win->on_event(empty_state());
    frame();
    inv().server_rev = 4;
    // A change of the server's copy came in between that this client never heard of.
    win->on_event({{"done", true}, {"partner", "B"}, {"got", Json::array({Json::array({sword, 1, 40})})}, {"gold_d", -20},
                   {"rev", 6}});
    // The event names revision 6, but 4 is held and 5 was never seen. Only the next number is
    // taken over; to jump to 6 would hide the missed change.
    EXPECT_EQ(inv().server_rev, 4) << "behind still: its next save is refused for the server's copy";
    int found = -1;
    for (int i = 0; i < Inventory::BAG_SIZE; ++i)
        if (inv().bag[static_cast<size_t>(i)] && inv().bag[static_cast<size_t>(i)]->id == sword) found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(inv().bag[static_cast<size_t>(found)]->dur, 40);
    EXPECT_EQ(inv().gold, 480);

    // Each cell now holds a full stack of something else, so the 30 potions find no place; the
    // trade is already done, so they go to the ground instead of being refused.
    for (int i = 0; i < Inventory::BAG_SIZE; ++i) inv().bag[static_cast<size_t>(i)] = BagEntry{FANG, 999, -1};
    win->on_event(empty_state());
    // Gold stands at 480 here, and 480 - 9999 would be negative, so it stops at 0.
    win->on_event({{"done", true}, {"partner", "B"}, {"got", Json::array({Json::array({POTION, 30, -1})})}, {"gold_d", -9999}});
    EXPECT_EQ(inv().bag_count(POTION), 0);
    EXPECT_EQ(inv().gold, 0) << "never below zero";
    const auto& lines = world->chat_lines();
    ASSERT_GE(lines.size(), 2u);
    // The drop is reported before the summary, which is why the next to last line is read.
    EXPECT_NE(lines[lines.size() - 2].text.find("x30 diletakkan di tanah"), std::string::npos);
}

TEST_F(TradeTest, CancellingSendsCancelAndClosesAtOnce) {
    win->on_event(empty_state());
    frame();
    ASSERT_NE(win->close_button(), nullptr);
    win->close_button()->pressed.emit();
    EXPECT_EQ(server.of("cancel").size(), 1u);
    // Checked without a frame in between: the window does not wait for the server to confirm the
    // cancel. The world's input is looked at after the next frame.
    EXPECT_FALSE(win->shown());
    EXPECT_FALSE(win->trading());
    frame();
    EXPECT_TRUE(world->input_free());
    // The server's notice comes when the trade is already over here; its message still goes to the
    // chat, but the window must not open again.
    win->on_event({{"closed", true}, {"msg", "Sari membatalkan trade."}});
    EXPECT_EQ(world->chat_lines().back().text, "Sari membatalkan trade.");
    EXPECT_FALSE(win->shown());
}

TEST_F(TradeTest, ARefusedAgreementAndAFailedExchangeEndTheHold) {
    win->on_event(state(Json::array(), 10, Json::array(), 0));
    frame();
    win->agree();
    server.answer_last(false, "Tawaran masih kosong.");
    EXPECT_FALSE(inv().save_hold);
    EXPECT_EQ(win->toast_label()->text(), "Tawaran masih kosong.");
    win->agree();
    EXPECT_TRUE(inv().save_hold);
    // An event with nothing but a message ends the hold though the trade goes on, since the
    // exchange it was waiting for has failed. The player can change the offer and agree again.
    win->on_event({{"msg", "Trade gagal: emas B tidak cukup."}});
    EXPECT_FALSE(inv().save_hold);
    EXPECT_TRUE(win->shown()) << "the trade stays open";
}

TEST_F(TradeTest, ALostConnectionEndsTheTradeAndTheHold) {
    win->on_event(state(Json::array(), 10, Json::array(), 0));
    frame();
    win->agree();
    ASSERT_TRUE(inv().save_hold);
    server.online = false;
    // The window asks for the connection in each frame, so the trade ends without an event. No
    // answer can come any more, and a hold left behind would stop saving.
    frame();
    EXPECT_FALSE(win->trading());
    EXPECT_FALSE(inv().save_hold);
}

TEST_F(TradeTest, EventsThatAreNotWellFormedCannotCrashIt) {
    // Wrong types at each depth, cells outside the bag, entries that are too short, negative
    // counts, an unknown item and numbers such as 1e30 that fit no 64-bit integer, whose plain
    // conversion is undefined in C++.
    const Json events[] = {
        nullptr, 5, "open", Json::array({1}),
        {{"open", true}, {"mine", "x"}, {"theirs", Json::array()}},
        {{"open", true}, {"mine", {{"items", Json::parse("[[99,1,5],[-1,1,1],[0,\"a\",2],[0],7,[0,1,-5]]")}}},
         {"theirs", {{"items", Json::parse("[[0,1,1e30,500],[3,-2,4],null]")}, {"gold", "lots"}}}},
        {{"done", true}, {"gave", "x"}, {"got", Json::parse("[[1],[\"a\",2],[987654321,3],[1,-4]]")}, {"gold_d", 1e300}},
        {{"closed", true}, {"msg", 12}},
    };
    for (const Json& e : events) {
        win->on_event(e);
        frame();
        // Agreeing runs the fit check and builds a request from whatever the event left in the
        // window, so bad entries are tried beyond the parsing too.
        if (win->trading()) win->agree();
        frame();
    }
    EXPECT_GE(inv().gold, 0);
}

}  // namespace
}  // namespace tavri::test
