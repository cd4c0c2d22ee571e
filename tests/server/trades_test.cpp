// Face-to-face trades on the server core: who may trade with whom and where, requests
// and their life, offers and agreements, the committed exchange with its files and log
// line, and the ways a trade ends.
#include <gtest/gtest.h>

#include "core/items.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

constexpr int64_t POTION = 1;
constexpr int64_t SWORD = 97;

// Peers 2, 3 and 4 are Rana, Budi and Sari, all in the world with empty bags and no gold. Rana and
// Budi start on diagonal neighbours, so they may trade at once; Sari stands too far from both and
// has to be moved first.
struct TradesTest : ServerTest {
    void SetUp() override {
        ServerTest::SetUp();
        Items::instance().load();
        start();
        playing(2, "rana", "Rana");
        playing(3, "budi", "Budi");
        playing(4, "sari", "Sari");
        for (int p : {2, 3, 4}) {
            core->enter_world(p);
            core->state(p).bag = {};
            core->state(p).gold = 0;
        }
        at(2, 10, 10);
        at(3, 11, 11);
        at(4, 30, 30);
        clock.advance(60);
    }
    // Goes through the core's own movement path, which also ends a trade when the partners part.
    // Tests that write avatar.tile directly skip that step.
    void at(int peer, int x, int y) { core->moved(peer, Tile{x, y}); }
    Json trade(int peer, Json args) { return core->request(peer, "trade", args); }
    // A reply without a "msg" gives an empty string, so its absence can be compared like any other
    // text.
    static std::string msg(const Json& r) { return r.value("msg", ""); }
    // The trade events pushed to `peer`, oldest first.
    std::vector<Json> events(int peer) const {
        std::vector<Json> out;
        for (const auto& s : link->to(peer, "_cl_trade")) out.push_back(s.args[0]);
        return out;
    }
    // What the peer's window agrees to: the partner's offer as last pushed to it.
    Json agree(int peer) {
        // Only events with "open" carry the offers, so invites, notices and closings are passed
        // over and the last match wins. A peer that was never shown an offer sends -1.
        int64_t v = -1;
        for (const Json& e : events(peer))
            if (e.contains("open")) v = e["theirs"].value("v", int64_t{-1});
        return trade(peer, {{"op", "ok"}, {"v", v}});
    }
    // Rana asks Budi and Budi accepts.
    void open_trade() {
        // The spaces and the lower case are deliberate: a name is matched without either. A failed
        // ASSERT in this helper leaves only the helper, not the calling test.
        ASSERT_TRUE(trade(2, {{"op", "req"}, {"name", " budi "}}).value("ok", false));
        ASSERT_TRUE(trade(3, {{"op", "accept_req"}}).value("ok", false));
    }
};

TEST_F(TradesTest, OnlyPlayersSideBySideMayTrade) {
    const struct {
        // Rana stays on (10, 10). A diagonal neighbour and the same tile both count as beside her,
        // while two columns away, (12, 10), or two rows away, (10, 8), do not.
        Tile budi;
        bool ok;
    } cases[] = {{{11, 11}, true}, {{10, 10}, true}, {{9, 10}, true}, {{12, 10}, false}, {{10, 8}, false}};
    for (const auto& c : cases) {
        at(3, c.budi.x, c.budi.y);
        Json r = trade(2, {{"op", "req"}, {"name", "Budi"}});
        EXPECT_EQ(r.value("ok", false), c.ok) << c.budi.x << "," << c.budi.y;
        if (!c.ok) {
            EXPECT_EQ(msg(r), "Trade hanya bisa dengan pemain yang berada tepat di sampingmu.");
        }
    }
    EXPECT_EQ(events(3).back(), (Json{{"invite", "Rana"}}));

    EXPECT_EQ(msg(trade(2, {{"op", "req"}, {"name", "Nobody"}})), "Pemain \"Nobody\" tidak sedang online.");
    // The asker's own name is recognised in any case.
    EXPECT_EQ(msg(trade(2, {{"op", "req"}, {"name", "RANA"}})), "Tidak bisa trade dengan diri sendiri.");
    // A player without a tile is beside nobody, so the answer is the one for distance.
    core->sessions.at(3).avatar.tile = NO_TILE;
    EXPECT_EQ(msg(trade(2, {{"op", "req"}, {"name", "Budi"}})),
              "Trade hanya bisa dengan pemain yang berada tepat di sampingmu.");
    // Back beside Rana, so that the next refusal can only come from the death.
    at(3, 11, 11);
    core->sessions.at(3).cs->dead = true;
    EXPECT_EQ(msg(trade(2, {{"op", "req"}, {"name", "Budi"}})), "Tidak bisa trade saat mati.");
    core->sessions.at(3).cs->dead = false;
    // The session still exists here, and the answer differs from the one for an unknown name,
    // which repeats the name asked for.
    core->sessions.at(3).avatar.in_world = false;
    EXPECT_EQ(msg(trade(2, {{"op", "req"}, {"name", "Budi"}})), "Pemain itu tidak sedang online.");
    EXPECT_EQ(msg(trade(2, {{"op", "dance"}})), "Perintah trade tidak dikenal.");
}

TEST_F(TradesTest, RequestsLastAMinuteAndANewerOneReplacesTheOlder) {
    ASSERT_TRUE(trade(2, {{"op", "req"}, {"name", "Budi"}}).value("ok", false));
    // Asking again while the first request is open is no error; the asker gets the usual waiting
    // text.
    EXPECT_EQ(msg(trade(2, {{"op", "req"}, {"name", "Budi"}})), "Ajakan trade dikirim ke Budi. Menunggu jawaban...");
    clock.advance(61);
    EXPECT_EQ(msg(trade(3, {{"op", "accept_req"}})), "Ajakan trade sudah kedaluwarsa.");
    // A second try gets the same answer as the first, so a request that ran out cannot be revived
    // by accepting it again.
    EXPECT_EQ(msg(trade(3, {{"op", "accept_req"}})), "Ajakan trade sudah kedaluwarsa.");

    // Sari walks up and asks too: Budi's one request is hers now.
    ASSERT_TRUE(trade(2, {{"op", "req"}, {"name", "Budi"}}).value("ok", false));
    // (12, 12) is beside Budi on (11, 11) but two tiles from Rana on (10, 10).
    at(4, 12, 12);
    ASSERT_TRUE(trade(4, {{"op", "req"}, {"name", "Budi"}}).value("ok", false));
    ASSERT_TRUE(trade(3, {{"op", "accept_req"}}).value("ok", false));
    Json open = events(4).back();
    EXPECT_EQ(open["open"], true);
    EXPECT_EQ(open["partner"], "Budi");
    // A new trade starts with an empty offer that already has version 1.
    EXPECT_EQ(open["mine"], (Json{{"items", Json::array()}, {"gold", 0}, {"v", 1}}));
    EXPECT_EQ(msg(trade(2, {{"op", "req"}, {"name", "Budi"}})), "Budi sedang trade dengan pemain lain.");
    // Sari is not beside Rana either, so this answer shows that her own open trade is checked
    // before the distance.
    EXPECT_EQ(msg(trade(4, {{"op", "req"}, {"name", "Rana"}})), "Kamu sedang dalam trade lain.");

    // A refusal tells the asker.
    core->request(4, "trade", {{"op", "cancel"}});
    // Rana has to ask anew, since Sari's request took the place of her earlier one.
    ASSERT_TRUE(trade(2, {{"op", "req"}, {"name", "Budi"}}).value("ok", false));
    EXPECT_TRUE(trade(3, {{"op", "decline_req"}}).value("ok", false));
    EXPECT_EQ(link->sys_lines(2).back(), "Budi menolak ajakan trade.");
    // Declining uses the request up, so accepting afterwards finds nothing.
    EXPECT_EQ(msg(trade(3, {{"op", "accept_req"}})), "Ajakan trade sudah kedaluwarsa.");
}

TEST_F(TradesTest, AnItemForGoldTradeIsCommittedToBothCharactersAndLogged) {
    core->state(2).bag[0] = BagEntry{POTION, 5, -1};
    core->state(2).bag[1] = BagEntry{SWORD, 1, 60};
    core->state_changed(2);
    core->state(3).bag[4] = BagEntry{POTION, 997, -1};
    core->state(3).gold = 300;
    core->state_changed(3);
    open_trade();

    // Nobody can agree while both offers are empty.
    EXPECT_EQ(msg(agree(3)), "Tawaran masih kosong.");
    ASSERT_TRUE(trade(2, {{"op", "offer"}, {"items", {{0, POTION, 5}, {1, SWORD, 1}}}, {"gold", 0}}).value("ok", false));
    // Budi does own this potion; the row is refused because Rana's offer already holds items.
    EXPECT_EQ(msg(trade(3, {{"op", "offer"}, {"items", {{4, POTION, 1}}}, {"gold", 0}})),
              "Trade hanya untuk jual-beli dengan emas: barang hanya boleh ditawarkan oleh SATU pihak.");
    // An offer without "items" counts as offering none.
    ASSERT_TRUE(trade(3, {{"op", "offer"}, {"gold", 250}}).value("ok", false));
    // Rana's rows had no mark, yet Budi sees the sword's 60, which was taken from her bag.
    EXPECT_EQ(events(3).back()["theirs"]["items"], (Json{{0, POTION, 5}, {1, SWORD, 1, 60}}));

    // A changed offer clears the partner's agreement.
    ASSERT_TRUE(agree(3).value("ok", false));
    EXPECT_EQ(events(2).back()["their_ok"], true);
    // The same items and gold are sent again, and even that withdraws Budi's agreement: sending an
    // offer is what clears it, not a difference in content.
    ASSERT_TRUE(trade(2, {{"op", "offer"}, {"items", {{0, POTION, 5}, {1, SWORD, 1}}}, {"gold", 0}}).value("ok", false));
    EXPECT_EQ(events(2).back()["their_ok"], false);
    ASSERT_TRUE(agree(3).value("ok", false));
    // The second agreement runs the exchange within this same request; there is no further step to
    // confirm.
    Json r = agree(2);
    ASSERT_TRUE(r.value("ok", false)) << r.dump();

    // Of the five potions, two fill the stack of 997 in cell 4 and three go to the first free
    // cell, 0, which leaves cell 1 for the sword.
    EXPECT_EQ(core->state(3).bag[4], (BagEntry{POTION, 999, -1}));
    EXPECT_EQ(core->state(3).bag[0], (BagEntry{POTION, 3, -1}));
    EXPECT_EQ(core->state(3).bag[1], (BagEntry{SWORD, 1, 60}));
    EXPECT_EQ(core->state(2).gold, 250);
    EXPECT_EQ(core->state(3).gold, 50);
    // The accepted saves and the character files hold it at once.
    EXPECT_EQ(core->sessions.at(2).character.save["gold"], 250);
    // Read back through the core's loader, so this checks what was stored and not only the state
    // in memory.
    const Json file = core->load_char("Budi");
    EXPECT_EQ(file["save"]["gold"], 50);
    EXPECT_EQ(file["save"]["bag"], core->sessions.at(3).character.save["bag"]);
    EXPECT_FALSE(core->trades.trading(2) || core->trades.trading(3));

    const Json done = events(3).back();
    EXPECT_EQ(done["done"], true);
    EXPECT_EQ(done["partner"], "Rana");
    EXPECT_EQ(done["gold"], 50);
    // gold_d is the signed change for the receiver of the event, 50 - 300 = -250, while "gold" is
    // the new total.
    EXPECT_EQ(done["gold_d"], -250);
    EXPECT_EQ(done["got"], (Json{{POTION, 5, -1}, {SWORD, 1, 60}}));
    EXPECT_EQ(done["gave"], Json::array());
    EXPECT_EQ(done["bag"], core->sessions.at(3).character.save["bag"]);
    EXPECT_EQ(events(2).back()["gold_d"], 250);

    const std::string log = engine::read_text(engine::user_path("server/trade_log.txt")).value_or("");
    EXPECT_NE(log.find("  Rana -> Budi: barang [[1, 5, -1], [97, 1, 60]], emas 0  |  Budi -> Rana: barang [], emas 250\n"),
              std::string::npos)
        << log;
    // Each line starts with a time stamp of the form YYYY-MM-DDTHH, so the first dash is at index
    // 4 and the T at index 10.
    EXPECT_EQ(log[4], '-');
    EXPECT_EQ(log[10], 'T');
}

TEST_F(TradesTest, AnAgreementHoldsOnlyForTheOfferItWasGivenTo) {
    // Rana offers a sword and ten potions for Budi's 5,000 gold, then switches to one potion;
    // Budi's "ok" was sent for what he saw, and lands after the switch or before it.
    for (const bool ok_first : {false, true}) {
        SCOPED_TRACE(ok_first ? "the ok lands before the switch" : "the switch lands before the ok");
        core->state(2).bag[0] = BagEntry{POTION, 10, -1};
        core->state(2).bag[1] = BagEntry{SWORD, 1, -1};
        core->state(3).gold = 5000;
        for (int p : {2, 3}) core->state_changed(p);
        open_trade();
        ASSERT_TRUE(trade(2, {{"op", "offer"}, {"items", {{0, POTION, 10}, {1, SWORD, 1}}}}).value("ok", false));
        ASSERT_TRUE(trade(3, {{"op", "offer"}, {"gold", 5000}}).value("ok", false));
        // The version is taken before the switch, so budi_ok stays tied to the sword and ten
        // potions whenever it is sent.
        const int64_t seen = events(3).back()["theirs"]["v"];
        const Json budi_ok{{"op", "ok"}, {"v", seen}};

        if (ok_first) {
            ASSERT_TRUE(trade(3, budi_ok).value("ok", false));
        }
        ASSERT_TRUE(trade(2, {{"op", "offer"}, {"items", {{0, POTION, 1}}}}).value("ok", false));
        EXPECT_EQ(events(3).back()["theirs"]["items"], (Json{{0, POTION, 1}})) << "Budi is shown the new offer";
        EXPECT_EQ(events(3).back()["my_ok"], false);
        EXPECT_NE(events(3).back()["theirs"]["v"], seen);
        if (!ok_first) {
            // An agreement that names an old version is refused with a message, and Budi has to
            // look at the offer again.
            EXPECT_EQ(msg(trade(3, budi_ok)), "Tawaran Rana sudah berubah. Periksa lagi lalu setuju.");
        }
        // In either order Budi's early ok no longer counts, so Rana's is the only agreement
        // standing.
        ASSERT_TRUE(agree(2).value("ok", false));

        EXPECT_TRUE(core->trades.trading(2)) << "one agreement is no exchange";
        EXPECT_EQ(core->state(3).gold, 5000);
        EXPECT_EQ(core->state(2).bag_count(POTION), 10);
        EXPECT_EQ(core->state(2).bag_count(SWORD), 1);
        // Agreeing to what he now sees completes it at the new terms.
        ASSERT_TRUE(agree(3).value("ok", false));
        EXPECT_EQ(core->state(3).bag_count(POTION), 1);
        EXPECT_EQ(core->state(3).gold, 0);
        // Without this the potion Budi got would stay for the second pass, and his count there
        // would be 2 instead of 1.
        core->state(3).bag = {};
        core->state(2).bag = {};
    }
}

TEST_F(TradesTest, AFailedExchangeKeepsTheTradeOpenWithBothAgreementsCleared) {
    core->state(2).bag[0] = BagEntry{POTION, 5, -1};
    core->state(3).gold = 100;
    open_trade();
    ASSERT_TRUE(trade(2, {{"op", "offer"}, {"items", {{0, POTION, 5}}}}).value("ok", false));
    ASSERT_TRUE(trade(3, {{"op", "offer"}, {"gold", 100}}).value("ok", false));
    // Written straight into the state after the offer was accepted, so the offer still names five
    // potions.
    core->state(2).bag[0]->n = 4;  // a newer accepted save used one
    // Agreeing does not look at the bag again; the stale offer comes to light when the exchange
    // runs.
    ASSERT_TRUE(agree(2).value("ok", false));
    Json r = agree(3);
    // The default is true, so a reply that lacks "ok" fails here as well.
    EXPECT_FALSE(r.value("ok", true));
    // The reason reaches Budi as a pushed trade event, so the reply itself carries no text.
    EXPECT_EQ(msg(r), "");
    const std::string why = "Trade gagal: barang tawaran Rana sudah berubah. Periksa lagi tawarannya.";
    EXPECT_EQ(events(3).back(), (Json{{"msg", why}}));
    EXPECT_EQ(link->sys_lines(2).back(), why);
    EXPECT_TRUE(core->trades.trading(2));
    // One more event follows the refreshed window, which puts the cleared agreement second from
    // the end.
    EXPECT_EQ(events(2)[events(2).size() - 2]["my_ok"], false);
    EXPECT_EQ(core->state(3).gold, 100);
    EXPECT_EQ(core->state(2).bag[0]->n, 4);

    // An offer beyond the bag or the gold is refused as it comes.
    EXPECT_EQ(msg(trade(2, {{"op", "offer"}, {"items", {{0, POTION, 5}}}})),
              "Barang yang ditawarkan tidak ada di tasmu (coba lagi sebentar).");
    EXPECT_EQ(msg(trade(3, {{"op", "offer"}, {"gold", 101}})), "Emasmu tidak cukup.");
    // A bad row inside a list is judged by the trade itself, while "items" that is no list at all
    // gets the request table's general answer.
    EXPECT_EQ(msg(trade(3, {{"op", "offer"}, {"items", {{0, POTION}}}})), "Tawaran tidak sah.");
    EXPECT_EQ(msg(trade(3, {{"op", "offer"}, {"items", "all"}})), RequestTable::kBadArgument);
    EXPECT_EQ(msg(trade(4, {{"op", "offer"}, {"gold", 1}})), "Tidak ada trade yang sedang berjalan.");
    EXPECT_EQ(msg(agree(4)), "Tidak ada trade yang sedang berjalan.");
}

TEST_F(TradesTest, WalkingAwayLeavingOrCancellingEndsTheTradeForBoth) {
    core->state(3).gold = 10;
    open_trade();
    ASSERT_TRUE(trade(3, {{"op", "offer"}, {"gold", 10}}).value("ok", false));
    ASSERT_TRUE(agree(3).value("ok", false));
    at(3, 11, 10);  // still beside
    EXPECT_TRUE(core->trades.trading(3));
    // Two columns from Rana on (10, 10), so the move itself ends the trade, although Budi had
    // already agreed.
    at(3, 12, 10);
    const Json closed{{"closed", true}, {"msg", "Trade dibatalkan: pemain tidak lagi bersebelahan."}};
    EXPECT_EQ(events(2).back(), closed);
    EXPECT_EQ(events(3).back(), closed);
    EXPECT_FALSE(core->trades.trading(2));
    EXPECT_EQ(core->state(3).gold, 10);

    at(3, 11, 11);
    open_trade();
    // Since the movement path is skipped, the trade is still open, and the next offer has to
    // notice the distance. Rana gets the reason as her reply and Budi as a pushed event.
    core->sessions.at(3).avatar.tile = Tile{15, 15};  // moved without a check in between
    EXPECT_EQ(msg(trade(2, {{"op", "offer"}, {"gold", 0}})),
              "Trade hanya bisa dengan pemain yang berada tepat di sampingmu.");
    EXPECT_EQ(events(3).back()["msg"], "Trade dibatalkan: pemain berjauhan.");

    at(3, 11, 11);
    open_trade();
    ASSERT_TRUE(trade(2, {{"op", "cancel"}}).value("ok", false));
    EXPECT_EQ(events(3).back()["msg"], "Rana membatalkan trade.");

    open_trade();
    // The partner who stays gets the closing event, with the name of the one who left.
    core->on_left(3);
    EXPECT_EQ(events(2).back(), (Json{{"closed", true}, {"msg", "Trade dibatalkan: Budi keluar dari game."}}));
    EXPECT_FALSE(core->trades.trading(2));
}

}  // namespace
}  // namespace tavri::test
