// The market on the server core: who may use it, a sale between two players with the
// book, the character files, the log and the notes it leaves, the book surviving a
// restart, and the expiry pass on the tick.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/items.hpp"
#include "engine/core/format.hpp"
#include "fake_server_world.hpp"
#include "server/background_writes.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

constexpr int64_t POTION = 1;

// Runs the market inside a real server core, with Rana on peer 2 holding 20 potions and no gold,
// and Budi on peer 3 holding 1000 gold and an empty bag. Requests pass through the core's
// dispatcher, and the tests compare its memory with the files on disk.
struct MarketServerTest : ServerTest {
    void SetUp() override {
        ServerTest::SetUp();
        Items::instance().load();
        start();
        playing(2, "rana", "Rana");
        playing(3, "budi", "Budi");
        core->state(2).bag = {};
        core->state(2).bag[0] = BagEntry{POTION, 20, -1};
        core->state(2).gold = 0;
        core->state(3).bag = {};
        core->state(3).gold = 1000;
        // Bag and gold were written past the core, so it has to be told of the change before a
        // test relies on its saved copies.
        core->state_changed(2);
        core->state_changed(3);
    }
    Json market(int peer, Json args) { return core->request(peer, "market", args); }
    // Reads the disk anew at each call, so it shows what was really written and not what the core
    // holds. A missing or unreadable file gives null.
    Json book_file() const { return engine::load_json_file(engine::user_path("server/market.json")).value_or(Json()); }
};

TEST_F(MarketServerTest, OnlyAPlayerWithACharacterUsesTheMarket) {
    // Peer 5 has a session but no character in the world, and peer 9 has not even a session. Each
    // is stopped at a different gate with its own message; the request of peer 2 gets as far as
    // the rules.
    join(5, "tamu");
    EXPECT_EQ(market(5, {{"op", "list"}})["msg"], "Belum masuk ke dunia.");
    EXPECT_EQ(market(9, {{"op", "list"}})["msg"], "Belum masuk.");  // no session: the dispatcher answers
    EXPECT_EQ(market(2, {{"op", "x"}})["msg"], "Perintah pasar tidak dikenal.");
}

TEST_F(MarketServerTest, ASaleReachesTheBookBothCharacterFilesTheLogAndTheSeller) {
    const double save_t = core->sessions.at(2).saves.accepted_t;
    // Without a step of the clock the new time could not be told from the old one.
    clock.advance(5);
    Json r = market(2, {{"op", "post_sell"}, {"item", POTION}, {"n", 10}, {"price", 30}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_GT(core->sessions.at(2).saves.accepted_t, save_t);  // the next client save is measured from here
    // The character file is current as soon as the reply is there: 20 potions less the 10 on sale.
    EXPECT_EQ(core->load_char("Rana")["save"]["bag"][0]["n"], 10);
    Json book = book_file();
    ASSERT_EQ(book["orders"].size(), 1u);
    EXPECT_EQ(book["next"], 2);
    EXPECT_EQ(book["orders"]["1"]["o"], "rana");
    EXPECT_EQ(book["orders"]["1"]["on"], "Rana");

    r = market(3, {{"op", "buy"}, {"oid", "1"}, {"n", 4}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    // Four at 30 cost 120 of 1000. The file and the session's copy must agree, or a later save
    // from the session would undo the purchase.
    EXPECT_EQ(core->load_char("Budi")["save"]["gold"], 880);
    EXPECT_EQ(core->sessions.at(3).character.save["gold"], 880);
    // The tax on 120 is 4.8, rounded down to 4, so the seller is told of 116.
    EXPECT_EQ(link->sys_lines(2).back(), "[Pasar] Ramuan Darah Kecil x4 milikmu terjual 116 emas. Ambil di Pasar > Transaksi Selesai.");
    EXPECT_EQ(book_file()["orders"]["1"]["n"], 6);
    EXPECT_EQ(book_file()["claims"]["rana"][0]["g"], 116);

    const std::string log = engine::read_text(engine::user_path("server/market_log.txt")).value_or("");
    EXPECT_NE(log.find("T"), std::string::npos);
    EXPECT_NE(log.find(" ORDER JUAL Rana : 1 x10 @30\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" BELI Budi <- Rana : 1 x4 @30\n"), std::string::npos) << log;

    // A restart keeps the book and the claims.
    core.reset();
    start();
    // Another character logs in on Rana's old peer number. The claims still belong to "rana",
    // since the book goes by the character and not by the connection.
    playing(2, "rana2", "Rani");
    EXPECT_EQ(core->market.book().orders.at("1").n, 6);
    ASSERT_EQ(core->market.book().claims_of("rana").size(), 1u);
    EXPECT_EQ(core->market.book().next, 2);
}

TEST_F(MarketServerTest, ASaveMadeBeforeAPostIsRefusedAndTheMirroredOneIsTaken) {
    // What the client holds before it posts: 20 potions and the number of the copy.
    const Json held = core->sessions.at(2).character.save;
    const int64_t held_rev = core->sessions.at(2).saves.rev;
    clock.advance(5);
    Json r = market(2, {{"op", "post_sell"}, {"item", POTION}, {"n", 12}, {"price", 30}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_EQ(r["mk"]["rev"], held_rev + 1) << "the reply numbers the step";

    clock.advance(3);
    // If this save were taken, 20 potions would be in the bag while 12 of them are on sale. The
    // number of the copy gives it away: it is one behind the server's.
    const std::string why = core->save(2, held, false, held_rev);
    EXPECT_EQ(why, engine::format("data lama (versi %d, server %d)", {held_rev, held_rev + 1}));
    EXPECT_EQ(core->state(2).bag_count(POTION), 8);
    EXPECT_EQ(core->market.book().orders.at("1").n, 12) << "the potions are on sale and not back in the bag";
    EXPECT_EQ(cheat_log().find("SIMPAN DITOLAK"), std::string::npos) << "a late save is no cheat";

    // The save after the client mirrored the step names its number.
    Json mirrored = core->sessions.at(2).character.save;
    mirrored["gold"] = 0;
    // With the number the reply gave, the save follows the last step and is accepted, which the
    // empty string means.
    EXPECT_EQ(core->save(2, mirrored, false, held_rev + 1), "");
}

TEST_F(MarketServerTest, TheTickRefundsExpiredOrdersOncePerMinute) {
    ASSERT_TRUE(market(3, {{"op", "post_buy"}, {"item", POTION}, {"n", 10}, {"price", 50}}).value("ok", false));
    clock.advance(30.0 * 86400 + 1);
    core->market.tick();  // the clock is past 60 s: the pass runs
    EXPECT_TRUE(core->market.book().orders.empty());
    ASSERT_EQ(book_file()["claims"]["budi"].size(), 1u);
    EXPECT_EQ(book_file()["claims"]["budi"][0]["g"], 500);

    // Budi paid 500 at posting and has 500 left, so the refund brings him back to 1000.
    ASSERT_TRUE(market(3, {{"op", "take_all"}}).value("ok", false));
    EXPECT_EQ(core->load_char("Budi")["save"]["gold"], 1000);
    EXPECT_TRUE(book_file()["claims"].empty());

    ASSERT_TRUE(market(3, {{"op", "post_buy"}, {"item", POTION}, {"n", 1}, {"price", 50}}).value("ok", false));
    // No time has passed since the last pass, so this tick does nothing. The result tells whether
    // a pass ran, not whether an order expired.
    EXPECT_FALSE(core->market.tick());
    // The order is now 30 seconds short of its 30 days. The pass leaves it alone but starts a new
    // minute.
    clock.advance(30.0 * 86400 - 30);
    EXPECT_TRUE(core->market.tick());  // runs, but the order is young enough
    EXPECT_EQ(core->market.book().orders.size(), 1u);
    // The order is 10 seconds past its life, but the last pass was 40 seconds ago. With the 20
    // seconds below the minute is full and the order goes, so it can outlive its time by up to a
    // minute of ticks.
    clock.advance(40);
    EXPECT_FALSE(core->market.tick());  // expired, but the minute is not over
    EXPECT_EQ(core->market.book().orders.size(), 1u);
    clock.advance(20);
    EXPECT_TRUE(core->market.tick());
    EXPECT_TRUE(core->market.book().orders.empty());
}

TEST_F(MarketServerTest, AFailedSettlingWriteFailsTheMarketStep) {
    ASSERT_TRUE(market(2, {{"op", "post_sell"}, {"item", POTION}, {"n", 10}, {"price", 30}}).value("ok", false));
    // Budi's periodic save is on its way to the disk, which refuses it for now.
    const std::string budi = core->char_path("Budi");
    const std::string blocker = budi + BackgroundWrites::TMP_SUFFIX;
    // A directory stands where the temporary file would be written, so each attempt to save Budi
    // fails until it is removed.
    ASSERT_TRUE(engine::make_dirs(blocker));
    // Queues an older save of Budi. The purchase has to settle it first, because landing later it
    // would overwrite the result.
    core->flush_save_soon(core->session(3));
    const size_t lines = link->sys_lines(2).size();

    Json r = market(3, {{"op", "buy"}, {"oid", "1"}, {"n", 4}});
    EXPECT_FALSE(r.value("ok", true)) << r.dump();
    EXPECT_EQ(r["msg"], "Gagal menyimpan data. Coba lagi nanti.");
    // Everything the step had touched is as before: the order, the claims, gold and bag, the
    // session's copy and the book on disk. A part left behind would create or destroy goods.
    EXPECT_EQ(core->market.book().orders.at("1").n, 10);
    EXPECT_TRUE(core->market.book().claims_of("rana").empty());
    EXPECT_EQ(core->state(3).gold, 1000);
    EXPECT_EQ(core->state(3).bag_count(POTION), 0);
    EXPECT_EQ(core->sessions.at(3).character.save["gold"], 1000);
    EXPECT_EQ(book_file()["orders"]["1"]["n"], 10);
    EXPECT_EQ(link->sys_lines(2).size(), lines);  // no sale was told
    const std::string log = engine::read_text(engine::user_path("server/market_log.txt")).value_or("");
    EXPECT_EQ(log.find("BELI Budi"), std::string::npos);

    // Once the disk takes writes again the step goes through, and the older save queued
    // before it never lands after it.
    std::filesystem::remove_all(blocker);
    r = market(3, {{"op", "buy"}, {"oid", "1"}, {"n", 4}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    // Ends the core before the file is read, so no write of its own can still change the result.
    core.reset();
    const Json on_disk = engine::load_json_file(budi).value_or(Json());
    EXPECT_EQ(on_disk["save"]["gold"], 880);
    EXPECT_EQ(on_disk["save"]["bag"][0]["n"], 4);
}

TEST_F(MarketServerTest, ANewCharacterNamedLikeADeletedOneGetsNoClaimOrderGuildOrLand) {
    FakeServerWorld world;
    world.lease_path = engine::user_path("world_land.json");
    world.now = core->now();
    // Rana holds plot 3 for one more day, so the lease can't end by itself during the test.
    world.tenants[3] = {"Rana", core->now() + 86400};
    core->world = &world;
    Json a = core->acc.load_acc("budi");
    a["platinum"] = 1000;
    ASSERT_TRUE(core->acc.save_acc(a));
    ASSERT_TRUE(core->request(3, "guild", {{"op", "create"}, {"name", "Serikat"}})["ok"].get<bool>());
    ASSERT_TRUE(core->request(3, "guild", {{"op", "invite"}, {"name", "Rana"}})["ok"].get<bool>());
    ASSERT_TRUE(core->request(2, "guild", {{"op", "accept"}})["ok"].get<bool>());
    ASSERT_TRUE(market(2, {{"op", "post_sell"}, {"item", POTION}, {"n", 10}, {"price", 30}}).value("ok", false));
    // Leaves Rana with both things at stake in the market: a claim of 116 gold, and an order with
    // 6 potions open.
    ASSERT_TRUE(market(3, {{"op", "buy"}, {"oid", "1"}, {"n", 4}}).value("ok", false));
    ASSERT_EQ(core->market.book().claims_of("rana").size(), 1u);

    // She leaves the world and logs in again without entering it, and the character is deleted
    // from there.
    core->on_left(2);
    auth(2, "login", "rana", "geheim123");
    ASSERT_EQ(core->char_delete(2, "Rana"), "");
    EXPECT_TRUE(core->market.book().claims_of("rana").empty());
    EXPECT_EQ(core->market.book().orders_of("rana"), 0);
    EXPECT_EQ(core->guilds.guild_name_of("Rana"), "");
    EXPECT_EQ(world.land_owner(3), "");
    // The book, the guild file and the leases on disk say the same.
    EXPECT_FALSE(book_file()["claims"].contains("rana"));
    EXPECT_EQ(engine::load_json_file(world.lease_path).value_or(Json())["3"]["owner"], "");

    // A different account takes the freed name. Since the market, the guild and the land go by
    // name, anything left under "Rana" would now fall to this player.
    playing(4, "kaya", "Rana");
    EXPECT_EQ(market(4, {{"op", "claims"}})["claims"], Json::array());
    EXPECT_EQ(market(4, {{"op", "mine"}})["rows"], Json::array());
    EXPECT_FALSE(market(4, {{"op", "take_all"}}).value("ok", true));
    EXPECT_EQ(core->guilds.guild_name_of("Rana"), "");
    EXPECT_EQ(world.land_owner(3), "");

    // The old Rana brought back by the operator gets what it had, where it still can.
    core->on_left(4);
    auth(4, "login", "kaya", "geheim123");
    // The second Rana has to go as well, so that the name and the path of its file are free for
    // the first.
    ASSERT_EQ(core->char_delete(4, "Rana"), "");
    std::string copy;
    // Two deleted copies of the same name lie in the directory by now, so the owner stored inside
    // decides which one is meant.
    for (const std::string& f : engine::list_dir(core->char_dir()))
        if (f.find(".deleted_") != std::string::npos &&
            engine::json_str(engine::load_json_object(core->char_dir() + "/" + f), "owner", "") == "rana")
            copy = core->char_dir() + "/" + f;
    ASSERT_FALSE(copy.empty());
    ASSERT_TRUE(engine::rename_file(copy, core->char_path("Rana")));
    a = core->acc.load_acc("rana");
    // The file alone is not enough: the account must list the character again before it can be
    // played.
    a["chars"].push_back("Rana");
    ASSERT_TRUE(core->acc.save_acc(a));
    // Entering the world is the moment when the claim, the order, the guild and the land come
    // back.
    ASSERT_FALSE(core->play(2, "Rana").contains("err"));
    ASSERT_EQ(core->market.book().claims_of("rana").size(), 1u);
    EXPECT_EQ(core->market.book().claims_of("rana")[0].gold, 116);
    EXPECT_EQ(core->market.book().orders_of("rana"), 1);
    EXPECT_EQ(core->guilds.guild_name_of("Rana"), "Serikat");
    EXPECT_EQ(world.land_owner(3), "Rana");
    // What was set aside is removed from the file once it is given back, so the next login doesn't
    // hand it out again.
    EXPECT_FALSE(core->load_char("Rana").contains("aside"));
    // The fake world is local to this test and ends before the core does, so the pointer must not
    // stay.
    core->world = nullptr;
}

TEST_F(MarketServerTest, AnUnreadableBookGoesAsideInsteadOfUnderTheNextWrite) {
    // A text cut off in the middle, a list in place of an object, and orders that are a list.
    // MarketBook::from_json() reads the last one as an empty book, but on the server it counts as
    // unreadable, so that the next write doesn't replace it.
    for (const char* text : {"{\"orders\": {\"1\": ", "[1, 2]", "{\"orders\": []}"}) {
        core.reset();
        const std::string path = engine::user_path("server/market.json");
        // Removes the copy of the round before, so that the check below sees the file this start
        // has put aside.
        engine::remove_file(path + ".bad");
        ASSERT_TRUE(engine::write_text(path, text));
        start();
        EXPECT_TRUE(core->market.book().orders.empty());
        EXPECT_EQ(engine::read_text(path + ".bad").value_or(""), text);
        EXPECT_FALSE(engine::file_exists(path));
    }
    // A good file is read as it is.
    core.reset();
    const std::string path = engine::user_path("server/market.json");
    // A book without "claims" is still a good one and stays in place, and its number is kept
    // although no order is open.
    ASSERT_TRUE(engine::write_text(path, R"({"next": 4, "orders": {}})"));
    start();
    EXPECT_EQ(core->market.book().next, 4);
    EXPECT_TRUE(engine::file_exists(path));
}

}  // namespace
}  // namespace tavri::test
