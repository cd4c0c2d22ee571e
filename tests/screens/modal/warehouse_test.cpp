// The warehouse: stacks into a full tab, a locked tab that only gives back, partial moves by
// weight, double taps, the two-press tab purchase offline and online, the tab of the last
// visit, the saved character, and answers that arrive after the window closed or was freed.
#include <gtest/gtest.h>

#include "core/premium.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "../hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/modal_door.hpp"
#include "screens/modal/warehouse_window.hpp"

namespace tavri::test {
namespace {

using Side = WarehouseRules::Side;

constexpr int64_t POTION = 1;  // stackable, 0.2 kg
// At 1 kg a piece the free weight in kilograms is also the number of pieces that fit, which the
// weight check below relies on.
constexpr int64_t WOOD = 400;  // stackable, 1 kg

// Answers only when the test says so, as the server would later.
class FakeServer : public ServerRequests {
public:
    bool online = false;
    std::vector<std::string> ops;
    // Keeps every answer in the order of the requests, so a test can still call one after its
    // window was closed or freed.
    std::vector<Answer> waiting;
    bool is_client_online() const override { return online; }
    void request(const std::string& op, const engine::Json&, Answer answer) override {
        ops.push_back(op);
        waiting.push_back(std::move(answer));
    }
};

class WarehouseTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        account(engine::Json::object());
        inv().wh_init();
        // The last tab is static state of the rules, so without this a test would open on the tab
        // where an earlier one stopped.
        WarehouseRules::set_last_tab(0);
    }
    void TearDown() override {
        // The account file is shared by every test of this program.
        engine::remove_file(engine::user_path("account.json"));
        // Comes after the file is removed, so that Premium does not go on with the account of the
        // finished test.
        Premium::set_offline();
    }
    // Replaces the whole account. Fields left out fall back to their defaults: an account without
    // wh_tabs has the three free tabs open.
    void account(const engine::Json& a) {
        engine::make_dirs(engine::user_dir());
        engine::write_text(engine::user_path("account.json"), a.dump());
        Premium::set_offline();
    }
    WarehouseWindow* window() {
        for (auto& c : hud->layer().children())
            if (auto* w = dynamic_cast<WarehouseWindow*>(c.get())) return w;
        return nullptr;
    }
    // Opens through the HUD's screen, as the game does, and runs a frame before the window is
    // used. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    WarehouseWindow& open() {
        WarehouseWindow* w = window();
        EXPECT_NE(w, nullptr) << "the table holds the warehouse window, not a stand-in";
        hud->screens().warehouse().open(engine::Json::object());
        frame();
        return *w;
    }
    // Writes the cell directly, past the weight and stacking rules, and replaces what was there.
    void put_bag(int cell, int64_t id, int n) { inv().bag[static_cast<size_t>(cell)] = BagEntry{id, n, -1}; }
    // Returns a null Json when the file is missing or cannot be parsed, so callers check is_object
    // before reading fields.
    engine::Json saved() {
        auto text = engine::read_text(Inventory::save_path(inv().char_name));
        auto j = text ? engine::parse_json(*text) : std::nullopt;
        return j ? *j : engine::Json();
    }
};

TEST_F(WarehouseTest, NineHundredNinetyNinePotionsIntoAFullTabTopUpItsStackOf990) {
    // Wood in every slot leaves no free one, so the potions can go nowhere but onto the potion
    // stack in slot 37.
    for (int i = 0; i < Inventory::WH_SLOTS; ++i) inv().wh_tabs[0][static_cast<size_t>(i)] = BagEntry{WOOD, 5, -1};
    inv().wh_tabs[0][37] = BagEntry{POTION, 990, -1};
    put_bag(0, POTION, 999);
    WarehouseRules rules(inv());
    rules.open();
    ASSERT_TRUE(rules.select(Side::bag, 0));
    // An amount of 0 asks for the whole stack. The slot holds 990 and a stack ends at 999, so 9
    // potions move and 999 - 9 = 990 stay in the bag. Even this partial move counts as a deposit.
    EXPECT_EQ(rules.move(0), WarehouseRules::SOUND_DEPOSITED);
    EXPECT_EQ(inv().wh_tabs[0][37]->n, 999);
    ASSERT_TRUE(inv().bag[0].has_value());
    EXPECT_EQ(inv().bag[0]->n, 990);
    EXPECT_EQ(rules.info_text(), "Tab 1 penuh (maks 100 slot). Pilih tab lain.");
    EXPECT_EQ(rules.selected_side(), Side::bag) << "the rest stays selected";

    EXPECT_EQ(rules.move(0), WarehouseRules::SOUND_FAILED) << "nothing more fits";
    EXPECT_EQ(inv().bag[0]->n, 990);
}

TEST_F(WarehouseTest, ALockedTabGivesBackButTakesNothing) {
    // A stored count of 0 still gives the three free tabs.
    account({{"wh_tabs", 0}});
    ASSERT_EQ(Premium::wh_open_tabs(), 3);
    // Tabs are indexed from 0, so index 5 is the one shown as Tab 6, beyond the three open ones.
    // The stack is placed directly because a deposit would be refused.
    inv().wh_tabs[5][0] = BagEntry{WOOD, 30, -1};
    put_bag(0, POTION, 7);
    WarehouseRules rules(inv());
    rules.open();
    ASSERT_TRUE(rules.select_tab(5));
    EXPECT_TRUE(rules.tab_locked());
    EXPECT_EQ(rules.title_text(), "Gudang  -  Tab 6 / 20   (1 / 100 slot)   TERKUNCI");

    ASSERT_TRUE(rules.select(Side::bag, 0));
    EXPECT_EQ(rules.move(0), WarehouseRules::SOUND_FAILED);
    EXPECT_EQ(rules.info_text(), "Tab 6 masih terkunci. Buka tab ini dengan platinum, atau pilih tab 1-3.");
    EXPECT_EQ(inv().bag[0]->n, 7);
    EXPECT_EQ(inv().wh_used(5), 1);

    ASSERT_TRUE(rules.select(Side::wh, 0));
    // The lock stops deposits but not withdrawals: 10 of the 30 move, and 20 stay in the locked
    // tab.
    EXPECT_EQ(rules.move(10), WarehouseRules::SOUND_WITHDRAWN);
    EXPECT_EQ(inv().wh_tabs[5][0]->n, 20);
    EXPECT_EQ(inv().bag_count(WOOD), 10);
    EXPECT_EQ(rules.info_text(), "Kayu Pinus  x20\nRansel: 10  |  Gudang (semua tab): 20\nGudang -> Ransel");
}

TEST_F(WarehouseTest, MovesTakeWhatTheyCanAndEmptyCellsCannotBeChosen) {
    WarehouseRules rules(inv());
    rules.open();
    EXPECT_FALSE(rules.select(Side::bag, 3));
    EXPECT_FALSE(rules.select(Side::wh, 99));
    EXPECT_EQ(rules.move(1), 0) << "nothing selected, nothing happens";

    put_bag(2, WOOD, 4);
    ASSERT_TRUE(rules.select(Side::bag, 2));
    EXPECT_EQ(rules.move(10), WarehouseRules::SOUND_DEPOSITED);
    EXPECT_FALSE(inv().bag[2].has_value()) << "Pindah 10 on a stack of 4 moves 4";
    // The move used up the stack, and an empty cell cannot stay selected.
    EXPECT_EQ(rules.selected_side(), Side::none);

    put_bag(0, WOOD, 250);
    // A double tap moves the whole stack without a selection before it. The 250 join the 4 moved
    // earlier, which makes 254.
    EXPECT_EQ(rules.double_tap(Side::bag, 0), WarehouseRules::SOUND_DEPOSITED);
    EXPECT_EQ(inv().warehouse_count(WOOD), 254);
    EXPECT_EQ(rules.selected_side(), Side::none);

    // 500 kg of room, the worn sword and the bag already weigh something: the weight stops it.
    inv().wh_tabs[1][0] = BagEntry{WOOD, 999, -1};
    ASSERT_TRUE(rules.select_tab(1));
    ASSERT_TRUE(rules.select(Side::wh, 0));
    // Measured before the move, since the move itself uses up the room. Wood goes over in whole
    // pieces, so the fraction is dropped when the count is compared; the bag holds no other wood
    // at this point.
    const double room = inv().capacity() - inv().carried_weight();
    EXPECT_EQ(rules.move(0), WarehouseRules::SOUND_WITHDRAWN);
    EXPECT_EQ(inv().bag_count(WOOD), static_cast<int64_t>(room));
    EXPECT_EQ(rules.info_text(), engine::format("Terlalu berat! Kapasitas %d kg (pakai tas untuk menambah).",
                                                {static_cast<int64_t>(inv().capacity())}));
}

TEST_F(WarehouseTest, TheBuyButtonAsksFirstThenOpensTheNextTabInOrder) {
    account({{"platinum", 120}});
    WarehouseWindow& w = open();
    // Shows Tab 7, yet the button offers Tab 4: tabs open in order, whichever locked one is on
    // screen.
    w.show_tab(6);
    ASSERT_TRUE(w.buy_button().visible);
    EXPECT_EQ(w.buy_button().text, "Buka Tab 4  -  50 platinum   (punya 120)");
    EXPECT_EQ(w.info().text(), "Tab 7 terkunci. Gratis: tab 1-3. Tab berikutnya dibuka berurutan dengan platinum "
                               "(berlaku untuk semua karakter di akunmu).");
    w.press_buy();
    EXPECT_EQ(w.buy_button().text, "Yakin? Ketuk lagi untuk membuka Tab 4 (50 platinum)");
    EXPECT_EQ(Premium::wh_open_tabs(), 3) << "the first press buys nothing";
    // The second press on the same tab pays, and 120 - 50 leaves 70. The button moves on to Tab 5
    // without waiting for a confirmation.
    w.press_buy();
    EXPECT_EQ(Premium::wh_open_tabs(), 4);
    EXPECT_EQ(Premium::platinum(), 70);
    EXPECT_EQ(w.info().text(), "Tab gudang 4 terbuka!");
    EXPECT_EQ(w.buy_button().text, "Buka Tab 5  -  50 platinum   (punya 70)");

    // Leaves a question open on purpose, so the tab change has one to forget.
    w.press_buy();
    w.show_tab(7);
    EXPECT_FALSE(w.rules().confirming()) << "a tab change forgets the question";
    // The new account has no wh_tabs, so the tab bought above is gone and three are open again.
    // The first press then asks, and the second fails because 10 is less than 50.
    account({{"platinum", 10}});
    w.press_buy();
    w.press_buy();
    EXPECT_EQ(Premium::wh_open_tabs(), 3);
    EXPECT_EQ(w.info().text(), "Platinum tidak cukup (butuh 50, punya 10).");
}

TEST_F(WarehouseTest, OnlineTheServerAnswersThePurchaseAndLateAnswersDoNothing) {
    FakeServer server;
    server.online = true;
    // The test owns this window itself, so it can free the window while the screen and an
    // unanswered request still exist.
    auto owned = std::make_unique<WarehouseWindow>(world->windows(), inv(), server);
    ModalDoor<WarehouseScreen, WarehouseWindow> screen(*world, *owned,
                                                       [](WarehouseWindow& w, const engine::Json&) { w.open(); });
    screen.open(engine::Json::object());
    owned->show_tab(10);
    owned->press_buy();
    owned->press_buy();
    // Two presses led to one request: the first asked for confirmation and sent nothing.
    ASSERT_EQ(server.ops, std::vector<std::string>{"wh_tab"});
    EXPECT_EQ(owned->info().text(), "Memproses di server...");
    server.waiting[0]({false, "Platinum tidak cukup (butuh 50, punya 0).", {}});
    EXPECT_EQ(owned->info().text(), "Platinum tidak cukup (butuh 50, punya 0).");

    // The refusal ended the first purchase, so two presses are needed again. Their answer is the
    // second entry in waiting.
    owned->press_buy();
    owned->press_buy();
    screen.close();
    frame();
    // Arrives after closing, although the window object still exists. The answer has to check for
    // that and leave the text alone.
    server.waiting[1]({true, "Tab gudang 4 terbuka! (-50 platinum)", {}});
    EXPECT_NE(owned->info().text(), "Tab gudang 4 terbuka! (-50 platinum)") << "closed: the answer is ignored";

    screen.open(engine::Json::object());
    owned->press_buy();
    owned->press_buy();
    owned.reset();
    // The callback outlives the window it was made for, so it must notice that the window is gone
    // before touching it.
    server.waiting[2]({true, "Tab gudang 4 terbuka!", {}});  // freed: nothing happens
    screen.open(engine::Json::object());
    // With its window freed the screen has nothing to show, so opening it does nothing.
    EXPECT_FALSE(screen.is_open());
}

TEST_F(WarehouseTest, MovesSaveTheCharacterAndTheShownTabOutlivesClosing) {
    put_bag(0, POTION, 12);
    WarehouseWindow& w = open();
    w.show_tab(2);
    w.pick(Side::bag, 0);
    w.move(5);
    // Read from disk and not from the inventory, which shows that the move itself saved the
    // character while the window was still open.
    const engine::Json rec = saved();
    ASSERT_TRUE(rec.is_object());
    // A stack is saved under its tab and slot: 2_0 is slot 0 of tab index 2, holding the item id
    // and the count.
    EXPECT_EQ(rec["whs"].dump(), engine::Json({{"2_0", {POTION, 5}}}).dump());

    // Set away from 0 so that the scroll check at the end has something to reset.
    w.view().set_scroll(40);
    hud->screens().warehouse().close();
    frame();
    // Opens the same window again, so w stays valid. The tab is remembered, while the selection is
    // not.
    open();
    EXPECT_EQ(w.rules().tab(), 2);
    EXPECT_EQ(w.rules().selected_side(), Side::none) << "the selection is cleared at every opening";
    w.show_tab(0);
    EXPECT_FLOAT_EQ(w.view().scroll(), 0.f) << "a tab change scrolls to the top";
}

}  // namespace
}  // namespace tavri::test
