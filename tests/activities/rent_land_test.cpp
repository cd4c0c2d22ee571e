/*
 * Exercises renting of land: who may step on it, what a lease costs and how long it runs, what the
 * keeper says, and how leases travel through the file and the network. Nearly every test builds
 * its world and RentLand through make(), then moves the fixture's clock by hand, since a lease is
 * just an owner and an end in unix seconds. The lease file, the account file and the inventory
 * singleton outlive a RentLand, so SetUp puts them back to a known state before each test.
 */
#include "activities/rent_land.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/inventory.hpp"
#include "core/premium.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"
#include "net/server_handler.hpp"
#include "world/player_movement.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

constexpr int64_t DAY = 86400;

// Land 1 is the 3 x 3 block of L and D, its door D; land 2 is the block of M and E.
//   x 0123456789
const std::vector<std::string> ROWS = {
    "..........",  // 0
    ".LLL..MMM.",  // 1
    ".LLL..MMM.",  // 2
    ".LDL..MEM.",  // 3
    "...S......",  // 4
    "..........",  // 5
};

// Lists the nine cells of a 3 x 3 block from its top left corner. The door is given apart but is
// one of those cells: from (1,1) the block reaches (3,3), and the door (2,3) lies in its bottom
// row.
Json land(int id, Cell from, Cell door) {
    Json cells = Json::array();
    for (int y = from.y; y < from.y + 3; ++y)
        for (int x = from.x; x < from.x + 3; ++x) cells.push_back({x, y});
    return {{"id", id}, {"cells", cells}, {"triggers", Json::array({{door.x, door.y}})}};
}

// One plan id is text and the other a number; the tests ask for the second as "3", so ids have to
// be compared as text. Its price of 1500 is far above the starting 100 platinum, which makes it
// the plan for refusals. A limit of 0 does not block renting.
Json plans_cfg(int64_t max_per_player = 0) {
    return {{"max_per_player", max_per_player},
            {"prices", Json::array({{{"id", "w"}, {"label", "Seminggu"}, {"platinum", 30}, {"days", 7}},
                                    {{"id", 3}, {"label", "Tiga hari"}, {"platinum", 1500}, {"days", 3}}})}};
}

class RentLandTest : public test::WorldSceneTest {
protected:
    World* w = nullptr;
    std::unique_ptr<RentLand> rent;

    void SetUp() override {
        WorldSceneTest::SetUp();
        std::filesystem::remove(engine::user_path(RentLand::FILE));
        std::filesystem::remove(Inventory::save_path("Pemain"));
        Inventory::instance().load_from_dict({{"name", "Pemain"}});
        set_platinum(100);
    }
    // RentLand was built on the world, so it goes before the base class takes that world down. The
    // network is stopped here because two tests start a server or a host.
    void TearDown() override {
        rent.reset();
        net().stop();
        WorldSceneTest::TearDown();
    }
    // The balance goes in by way of the account file, which must be written before the switch to
    // offline.
    static void set_platinum(int64_t n) {
        engine::make_dirs(engine::user_dir());
        engine::write_text(engine::user_path("account.json"), Json{{"platinum", n}}.dump());
        Premium::set_offline();
    }
    // Drops the old RentLand before a new map is entered, because it was built on the world being
    // replaced. The returned reference belongs to the rent member and ends with the next make() or
    // reset.
    RentLand& make(Json cfg = plans_cfg(), std::vector<Json> lands = {land(1, {1, 1}, {2, 3}), land(2, {6, 1}, {7, 3})},
                   const std::string& name = "Pemain") {
        rent.reset();
        Json map = test::picture_map(ROWS);
        map["rent_lands"] = Json::array();
        for (auto& l : lands) map["rent_lands"].push_back(l);
        w = enter_map(map, name);
        EXPECT_TRUE(w && w->built());
        rent = std::make_unique<RentLand>(*w);
        rent->build(RentLandConfig::from(cfg));
        rent->after_change();
        return *rent;
    }
    int64_t now() const { return int64_t(clock.unix); }
    // Gives a null Json both when the file is missing and when it does not parse.
    Json stored_file() const {
        auto t = engine::read_text(engine::user_path(RentLand::FILE));
        auto j = t ? engine::parse_json(*t) : std::nullopt;
        return j ? *j : Json();
    }
    std::string last_line() const { return w->chat_lines().empty() ? "" : w->chat_lines().back().text; }
};

TEST_F(RentLandTest, AFreeLandIsClosedToEveryoneAndOpensOnlyForItsTenant) {
    RentLand& r = make();
    // One inner cell and the door are tested against the lease rule, the world's walkability and
    // the path grid. All three have to agree, or paths would lead onto ground the player may not
    // enter.
    for (Cell c : {Cell{2, 2}, Cell{2, 3}}) {
        EXPECT_EQ(r.land_at(c), 1);
        EXPECT_FALSE(r.can_enter(c));
        // The owner of a free land reads as an empty string, so an empty name must not pass as its
        // tenant.
        EXPECT_FALSE(r.can_enter_for(c, ""));
        EXPECT_FALSE(w->is_walkable(c));
        EXPECT_TRUE(w->grid().astar.is_solid(c));
    }
    // Land number 0 means open ground, which anyone may enter.
    EXPECT_EQ(r.land_at({4, 4}), 0);
    EXPECT_TRUE(r.can_enter_for({4, 4}, "siapa saja"));

    r.server_set_owner(1, "Pemain", now() + DAY);
    EXPECT_TRUE(r.can_enter({2, 2}));
    EXPECT_FALSE(r.can_enter_for({2, 2}, "Orang Lain"));
    EXPECT_FALSE(r.can_enter({7, 2}));
    EXPECT_FALSE(w->grid().astar.is_solid({2, 3}));
    const auto path = w->grid().find_path({3, 4}, {2, 1});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), (Cell{2, 1}));

    // The lease ends silently once its end is no longer in the future.
    clock.unix = double(now() + DAY);
    EXPECT_EQ(r.owner_of(1), "");
    EXPECT_FALSE(r.can_enter({2, 2}));
}

TEST_F(RentLandTest, RentingOfflinePaysStoresAndGivesTheKitOnlyForAFreeLand) {
    RentLand& r = make();
    // The offset shifts only the date shown in the message; the stored end stays t0 plus seven
    // days.
    clock.offset = 7 * 3600;
    const int64_t t0 = now();
    Json res = r.rent(1, "w");
    EXPECT_TRUE(res["ok"].get<bool>());
    EXPECT_EQ(Premium::platinum(), 70);
    EXPECT_EQ(Premium::account()["history"].back()["for"], "lahan_1_w");
    EXPECT_EQ(r.owner_of(1), "Pemain");
    EXPECT_EQ(r.until_of(1), t0 + 7 * DAY);
    EXPECT_EQ(stored_file()["1"], (Json{{"owner", "Pemain"}, {"until", t0 + 7 * DAY}}));
    // 1700000000 is 2023-11-14 22:13 UTC; seven days on, in UTC+7.
    EXPECT_EQ(res["msg"], "Beres! Lahan 1 milikmu sampai 2023-11-22 05:13 (-30 platinum). Masuk lewat pintu bergaris "
                          "pink di selatan pulau.");
    Inventory& inv = Inventory::instance();
    // The plans name no farm kit, so the default one is handed out: one 720, one 721 and ten 700.
    EXPECT_EQ(inv.bag_count(720), 1);
    EXPECT_EQ(inv.bag_count(721), 1);
    EXPECT_EQ(inv.bag_count(700), 10);
    EXPECT_NE(last_line().find("memberimu perlengkapan bertani: Cangkul x1, Sabit x1, Benih Gandum x10."),
              std::string::npos);

    // Four days later 3 are left; a week more gives 10, and no second kit.
    clock.advance(4 * DAY);
    res = r.rent(1, "w");
    EXPECT_TRUE(res["ok"].get<bool>());
    EXPECT_EQ(r.until_of(1), t0 + 14 * DAY);
    EXPECT_EQ(r.until_of(1) - now(), 10 * DAY);
    EXPECT_EQ(inv.bag_count(700), 10);
    EXPECT_EQ(Premium::platinum(), 40);

    // Run out, rent again: from now, with the kit again.
    clock.unix = double(t0 + 20 * DAY);
    // An extension adds to the old end only while that end is still ahead. Here it passed at day
    // 14, so the new end is 20 + 7 = 27 and not 14 + 7 = 21. Three payments of 30 leave 10 of the
    // 100 platinum.
    res = r.rent(1, "w");
    EXPECT_EQ(r.until_of(1), t0 + 27 * DAY);
    EXPECT_EQ(inv.bag_count(700), 20);
    EXPECT_EQ(Premium::platinum(), 10);

    // Too poor: the prices read with dots, nothing changes.
    res = r.rent(2, "3");
    EXPECT_FALSE(res["ok"].get<bool>());
    // The {nama} placeholder comes back as written; rent() does not fill in the player's name.
    EXPECT_EQ(res["msg"], "Platinummu belum cukup, {nama}. Butuh 1.500 platinum, kau punya 10.");
    EXPECT_EQ(r.owner_of(2), "");
    EXPECT_EQ(Premium::platinum(), 10);
}

TEST_F(RentLandTest, RefusalsComeInOrderAndSpendNothing) {
    RentLand& r = make(plans_cfg(1));
    r.server_set_owner(2, "Orang Lain", now() + DAY);
    struct Case {
        int land;
        const char* plan;
        const char* msg;
    } cases[] = {
        {9, "nope", "Lahan itu tidak ada."},
        {1, "nope", "Paket sewa tidak ditemukan."},
        {2, "w", "Lahan 2 sudah disewa Orang Lain."},
    };
    // The first case has both a wrong land and a wrong plan, and the land's message wins. In the
    // last one land and plan both exist, so only the other tenant stands in the way.
    for (const auto& c : cases) {
        const Json q = r.rent(c.land, c.plan);
        EXPECT_FALSE(q["ok"].get<bool>()) << c.msg;
        EXPECT_EQ(q["msg"], c.msg);
    }
    EXPECT_EQ(Premium::platinum(), 100);

    // With one land allowed: the own land can be extended, a second one not rented.
    ASSERT_TRUE(r.rent(1, "w")["ok"].get<bool>());
    clock.advance(DAY);  // land 2's lease ends
    EXPECT_TRUE(r.rent(1, "w")["ok"].get<bool>());
    // Land 2 is free again by now, so the limit alone refuses it. Extending land 1 passed because
    // a land already held does not count as one more.
    EXPECT_EQ(r.rent(2, "w")["msg"], "Kau sudah menyewa 1 lahan, batasnya 1.");
    // A quote is worked out for the name given, whose only lease has just ended, so the limit of
    // one leaves room. The local balance is down to 40, yet the quote still carries a cost of 1500
    // and an end.
    EXPECT_EQ(r.server_quote("Orang Lain", 2, "w")["ok"], true);
    const Json q = r.server_quote("Orang Lain", 2, "3");
    EXPECT_EQ(q["cost"], 1500);
    EXPECT_EQ(q["until"], now() + 3 * DAY);
}

TEST_F(RentLandTest, AnEndedLeasePutsTheTenantOutBesideTheDoorWithinThirtySeconds) {
    RentLand& r = make();
    r.server_set_owner(1, "Pemain", now() + 10);
    PlayerMovement& mv = w->movement();
    mv.place({2, 2});
    // A step left in the queue shows that putting the tenant out also clears the path; otherwise
    // the player would walk straight back towards the land.
    mv.path = {{2, 1}};
    clock.advance(11);
    // Mid-step the player is left alone.
    mv.moving = true;
    r.after_change();
    EXPECT_EQ(mv.tile_pos, (Cell{2, 2}));
    mv.moving = false;
    // 116 steps of 0.25 s make 29 s, with the player still inside; the four steps after them reach
    // 30 s. Quarters add up exactly in binary, so no rounding blurs the limit.
    for (int i = 0; i < 29 * 4; ++i) {
        clock.advance(0.25);
        r.process(0.25);
    }
    EXPECT_EQ(mv.tile_pos, (Cell{2, 2}));
    for (int i = 0; i < 4; ++i) {
        clock.advance(0.25);
        r.process(0.25);
    }
    // The door (2,3): its left side (1,3) is land, its right (3,3) is land, above is land,
    // below (2,4) is the first walkable side.
    EXPECT_EQ(mv.tile_pos, (Cell{2, 4}));
    EXPECT_TRUE(mv.path.empty());
    EXPECT_EQ(last_line(), "Lahan 1: Lahan Tanpa Pemilik, Pergi ke NPC Sergios untuk Sewa");
    // The banner starts with the move out, so less than half a second of it may have run.
    EXPECT_GT(r.banner().left, RentLand::BANNER_TIME - 0.5);
}

TEST_F(RentLandTest, StandingBesideADoorNoticesAtMostEveryFourSecondsTappingAtOnce) {
    RentLand& r = make();
    r.server_set_owner(2, "Orang Lain", now() + DAY);
    PlayerMovement& mv = w->movement();
    // Counts the chat lines that begin with "Lahan ", so other chat does not disturb the totals.
    auto notices = [&] {
        size_t n = 0;
        for (const auto& l : w->chat_lines()) n += l.text.rfind("Lahan ", 0) == 0;
        return n;
    };
    mv.place({3, 4});  // diagonal to land 1's door: nothing
    r.process(0.1);
    EXPECT_EQ(notices(), 0u);
    mv.place({2, 4});  // below it
    r.process(0.1);
    EXPECT_EQ(notices(), 1u);
    // Fifteen steps of 0.25 s come to 3.75 s after the first notice, still inside the four second
    // wait. The 0.3 s that follow make 4.05 s, and the second notice appears.
    for (int i = 0; i < 15; ++i) {
        clock.advance(0.25);
        r.process(0.25);
    }
    EXPECT_EQ(notices(), 1u);
    clock.advance(0.3);
    r.process(0.3);
    EXPECT_EQ(notices(), 2u);
    // The flag skips the wait, as a tap on the land does. The next call goes without it and still
    // speaks, because a notice for land 1 does not hold back one for land 2.
    r.notify(1, true);
    EXPECT_EQ(notices(), 3u);
    r.notify(2);
    EXPECT_EQ(last_line(), "Lahan 2 milik Orang Lain - hanya pemilik yang boleh masuk");
    // Two hours and 59 seconds read as 2 hours, since the remainder is cut off.
    r.server_set_owner(1, "Pemain", now() + 2 * 3600 + 59);
    r.notify(1, true);
    EXPECT_EQ(last_line(), "Lahan 1 milikmu - sisa sewa 2 jam");
    EXPECT_EQ(r.sign_of(1).text, "Lahan 1 - Milikmu (2 jam)");
    EXPECT_EQ(r.sign_of(2).text, "Lahan 2 - Milik Orang Lain");
}

TEST_F(RentLandTest, RemainingTimeAndPriceTexts) {
    struct Case {
        int64_t left;
        const char* text;
    } cases[] = {{3 * DAY + 5, "3 hari"}, {DAY, "1 hari"}, {DAY - 1, "23 jam"}, {3600, "1 jam"},
                 {3599, "59 menit"}, {30, "1 menit"}, {-50, "1 menit"}};
    // The largest unit that fits is used and rounded down: one second short of a day is 86399 s,
    // which gives 23 hours. Anything under a minute, even a lease already over, reads as 1 minute.
    for (const auto& c : cases) EXPECT_EQ(RentLand::remaining_text(1000 + c.left, 1000), c.text) << c.left;
    // Dots part groups of three digits counted from the right, so 999 gets none, and a minus sign
    // stays outside the grouping.
    EXPECT_EQ(RentLand::dotted(1500), "1.500");
    EXPECT_EQ(RentLand::dotted(999), "999");
    EXPECT_EQ(RentLand::dotted(1234567), "1.234.567");
    EXPECT_EQ(RentLand::dotted(-1000), "-1.000");
}

TEST_F(RentLandTest, TheKeeperListsSixOfEightFreeLandsAndTheOwnOnesToExtend) {
    std::vector<Json> lands;
    // Nine lands of one cell each along the top row, without doors, since this test only looks at
    // the dialogue.
    for (int i = 1; i <= 9; ++i) {
        Json l = {{"id", i}, {"cells", Json::array({{i - 1, 0}})}, {"triggers", Json::array()}};
        lands.push_back(l);
    }
    // Id 0 cannot be a land because land_at() returns it for open ground.
    lands.push_back({{"id", 0}, {"cells", Json::array({{0, 5}})}});  // skipped
    lands.push_back(Json("not a land"));
    RentLand& r = make(plans_cfg(), lands);
    EXPECT_EQ(r.lands().size(), 9u);
    // With land 4 held, the free ones are 1, 2, 3, 5, 6, 7, 8 and 9. The choices offer the first
    // six, so the sixth is land 7, while the text still names all nine.
    r.server_set_owner(4, "Pemain", now() + 2 * DAY);
    const Json node = r.npc_action("rent_list");
    const std::string text = node["text"];
    EXPECT_EQ(text.rfind("Ini daftar lahan di selatan pulau, {nama}:\nLahan 1: kosong, ", 0), 0u) << text;
    EXPECT_NE(text.find("Lahan 4: milikmu (2 hari lagi)"), std::string::npos);
    EXPECT_NE(text.find("Lahan 9: kosong.\n(Ditampilkan 6 lahan kosong pertama.)"), std::string::npos) << text;
    const Json& ch = node["choices"];
    // Six free lands, one to extend, and the two closing choices for going back and leaving.
    ASSERT_EQ(ch.size(), 6u + 1 + 2);
    EXPECT_EQ(ch[0]["label"], "Sewa Lahan 1.");
    EXPECT_EQ(ch[5]["action"], "rent_pick_7");
    EXPECT_EQ(ch[6]["label"], "Perpanjang Lahan 4.");
    EXPECT_EQ(ch[6]["action"], "rent_pick_4");
    EXPECT_EQ(ch[7]["next"], "start");
    EXPECT_EQ(ch[8], (Json{{"label", "Itu saja, terima kasih."}, {"say", "Semoga panenmu melimpah!"}, {"action", "close"}}));

    // The buying action names a plan but no land, so the keeper has to remember the land picked
    // here. Picking must come before buying; the two days left plus seven then give the nine days
    // listed below.
    const Json pick = r.npc_action("rent_pick_4");
    EXPECT_EQ(pick["text"], "Berapa lama kau ingin memperpanjang Lahan 4? Platinummu: 100.");
    EXPECT_EQ(pick["choices"][1]["label"], "Tiga hari - 1.500 platinum.");
    EXPECT_EQ(pick["choices"][1]["action"], "rent_buy_3");
    const Json bought = r.npc_action("rent_buy_w");
    EXPECT_EQ(std::string(bought["text"]).rfind("Beres! Lahan 4 milikmu", 0), 0u);
    EXPECT_EQ(r.npc_action("rent_mine")["text"], "Lahanmu: Lahan 4 (9 hari lagi). Masuk lewat pintu bergaris pink.");
    // A land number that does not parse, an unknown rent action and an action of another kind all
    // give an empty object.
    EXPECT_EQ(r.npc_action("rent_pick_x"), Json::object());
    EXPECT_EQ(r.npc_action("rent_other"), Json::object());
    EXPECT_EQ(r.npc_action("craft"), Json::object());
}

TEST_F(RentLandTest, TheKeeperAnswersWithNoLandsAndWithEveryLandTaken) {
    RentLand& r = make(plans_cfg(), {});
    EXPECT_EQ(r.npc_action("rent_list")["text"], "Maaf, {nama}, belum ada lahan yang bisa disewakan di peta ini.");
    EXPECT_EQ(r.npc_action("rent_mine")["choices"][0]["action"], "rent_list");
    // The reference r ends here; from now on only r2 may be used.
    rent.reset();
    RentLand& r2 = make();
    r2.server_set_owner(1, "A", now() + DAY);
    r2.server_set_owner(2, "B", now() + DAY);
    EXPECT_EQ(r2.npc_action("rent_list")["text"],
              "Ini daftar lahan di selatan pulau, {nama}:\nLahan 1: disewa A, Lahan 2: disewa B.\nSemua lahan sedang disewa.");
    // A choice can be out of date by the time it is picked, so the land is looked up again and the
    // answer names its tenant instead of listing plans.
    EXPECT_EQ(r2.npc_action("rent_pick_1")["text"], "Sayang sekali, Lahan 1 baru saja disewa A.");
}

TEST_F(RentLandTest, LeasesWrittenByAnotherInstanceArriveWithinTwoSeconds) {
    RentLand& r = make();
    // A later write time than ours.
    engine::write_text(engine::user_path(RentLand::FILE),
                       Json{{"2", {{"owner", "Kembaran", }, {"until", now() + DAY}}}}.dump());
    // Two writes close together can carry the same time on a file system with coarse stamps, and
    // the change would then go unnoticed.
    std::filesystem::last_write_time(engine::user_path(RentLand::FILE),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    // After one second the file has not been read again; the second call completes the two
    // seconds.
    r.process(1.0);
    EXPECT_EQ(r.owner_of(2), "");
    r.process(1.0);
    EXPECT_EQ(r.owner_of(2), "Kembaran");
}

TEST_F(RentLandTest, ADamagedLeaseFileGivesNoLeasesAndIsNotFatal) {
    // Three kinds of damage: text cut off in the middle, an array where an object belongs, and
    // entries whose values have the wrong types. Each is written before make(), so the new
    // RentLand finds it on loading.
    for (const char* text : {"{\"1\": {\"owner\": ", "[1, 2]", "{\"1\": 5, \"2\": {\"owner\": 7, \"until\": \"x\"}}"}) {
        engine::make_dirs(engine::user_dir());
        engine::write_text(engine::user_path(RentLand::FILE), text);
        RentLand& r = make();
        EXPECT_EQ(r.owner_of(1), "") << text;
        EXPECT_EQ(r.owner_of(2), "") << text;
        EXPECT_FALSE(r.can_enter({2, 2})) << text;
        rent.reset();
    }
}

TEST(RentLandConfigTest, RulesFileDefaultsAndTheLastPlanOfAnId) {
    // Rules that are not an object give no plans and no keeper, but the farm kit still has its
    // default.
    const RentLandConfig none = RentLandConfig::from(Json("broken"));
    EXPECT_FALSE(none.has_npc);
    EXPECT_TRUE(none.plans.empty());
    EXPECT_EQ(none.farm_kit, (std::vector<std::pair<int64_t, int64_t>>{{720, 1}, {721, 1}, {700, 10}}));
    // The number 7 and the text "7" are the same id, so the third plan replaces the first and
    // keeps its place at the front, leaving two plans. In the kit, the entry that is not a pair
    // and the one with item 0 are dropped. The keeper's missing cell and id take their defaults.
    const RentLandConfig c = RentLandConfig::from(
        {{"prices", Json::array({{{"id", 7}, {"label", "a"}, {"platinum", 5}, {"days", 7}},
                                 {{"id", "x"}, {"label", "b"}, {"platinum", 6}, {"days", 1}},
                                 {{"id", "7"}, {"label", "c"}, {"platinum", 9}, {"days", 7}}})},
         {"farm_kit", Json::array({{722, 2}, "junk", {0, 5}})},
         {"npc", {{"name", "Pak Tani"}}}});
    ASSERT_EQ(c.plans.size(), 2u);
    EXPECT_EQ(c.plans[0].label, "c");
    EXPECT_EQ(c.plan("7")->platinum, 9);
    EXPECT_EQ(c.farm_kit, (std::vector<std::pair<int64_t, int64_t>>{{722, 2}}));
    EXPECT_EQ(c.npc_cell, RentLandConfig::DEFAULT_NPC_CELL);
    EXPECT_EQ(c.npc_id, "sergios");
    EXPECT_EQ(c.npc_name, "Pak Tani");
}

TEST_F(RentLandTest, TheKeeperStandsOnABlockedCell) {
    Json cfg = plans_cfg();
    // Cell (5,5) is open ground in the picture, so it is the keeper who blocks it, both for
    // walking and for path finding.
    cfg["npc"] = {{"cell", {5, 5}}, {"look", Json::object()}};
    RentLand& r = make(cfg);
    EXPECT_TRUE(r.has_npc());
    EXPECT_EQ(r.cfg.npc_name, "Sergios");
    EXPECT_EQ(r.npc_cell(), (Cell{5, 5}));
    EXPECT_FALSE(w->is_walkable({5, 5}));
    EXPECT_TRUE(w->grid().astar.is_solid({5, 5}));
}

TEST_F(RentLandTest, OnTheDedicatedServerEveryoneMayEnterAndLandEventsAreIgnored) {
    // The factory is set before the server starts. This handler refuses every login and does
    // nothing else, as the test needs only the server role.
    net().set_server_factory([](Net&, const Json&) {
        struct Quiet : ServerHandler {
            Json handle_auth(int, const Json&) override { return Json{{"ok", false}}; }
            void on_left(int) override {}
            void add_routes(RpcRouter&) override {}
            void tick(double) override {}
        };
        return std::make_unique<Quiet>();
    });
    ASSERT_EQ(net().start_server(Json{{"port", 0}, {"max_players", 4}}), Net::Error::ok);
    RentLand& r = make();
    std::vector<Json> sent;
    r.hooks.send_pvp = [&](int peer, const std::string& kind, const Json& d) {
        sent.push_back({{"peer", peer}, {"kind", kind}, {"data", d}});
    };
    // The server itself may enter any land, while the check for a named player still goes by the
    // lease.
    EXPECT_TRUE(r.can_enter({2, 2}));
    EXPECT_FALSE(r.can_enter_for({2, 2}, "Pemain"));
    r.on_net_event(1, "land", {{"id", 1}, {"owner", "Penyusup"}, {"until", now() + DAY}});
    EXPECT_EQ(r.owner_of(1), "");
    r.server_set_owner(1, "Penyewa", now() + DAY);
    EXPECT_TRUE(r.can_enter_for({2, 3}, "Penyewa"));
    // Exactly one message went out, so the ignored event was not passed on. The change made
    // through server_set_owner() is sent to peer 0 and also stored.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Json{{"peer", 0}, {"kind", "land"}, {"data", {{"id", 1}, {"owner", "Penyewa"}, {"until", now() + DAY}}}}));
    EXPECT_EQ(stored_file()["1"]["owner"], "Penyewa");
}

TEST_F(RentLandTest, ALanHostStoresLandEventsAndSendsNewcomersEveryLease) {
    // Hosting starts before make(), so the world is entered in host mode.
    ASSERT_EQ(net().host(Json{{"name", "Tuan Rumah"}}, 0), Net::Error::ok);
    RentLand& r = make();
    ASSERT_EQ(w->mode(), World::Mode::lan_host);
    std::vector<Json> sent;
    r.hooks.send_pvp = [&](int peer, const std::string& kind, const Json& d) {
        sent.push_back({{"peer", peer}, {"kind", kind}, {"data", d}});
    };
    // A land event is judged by the name listed here for its sender, so both peers are entered
    // before any event arrives.
    net().players[3] = {{"name", "Tamu"}};
    net().players[4] = {{"name", "Penyerobot"}};
    r.on_net_event(3, "land", {{"id", 2}, {"owner", "Tamu"}, {"until", now() + DAY}});
    EXPECT_EQ(r.owner_of(2), "Tamu");
    EXPECT_EQ(stored_file()["2"]["owner"], "Tamu");
    // A peer may not rent in another's name, take a held land, or send the whole table.
    r.on_net_event(4, "land", {{"id", 1}, {"owner", "Tamu"}, {"until", now() + DAY}});
    // Here the sender uses its own name, but the land is held, and a longer lease does not outbid
    // the running one.
    r.on_net_event(4, "land", {{"id", 2}, {"owner", "Penyerobot"}, {"until", now() + 9 * DAY}});
    // Peer 9 has no entry among the players, so its name could look as empty as the owner it
    // sends; that must not count as a match.
    r.on_net_event(9, "land", {{"id", 1}, {"owner", ""}, {"until", now() + DAY}});
    r.on_net_event(4, "lands", {{"owners", {{"1", {{"owner", "Penyerobot"}, {"until", now() + DAY}}}}}});
    EXPECT_EQ(r.owner_of(1), "");
    EXPECT_EQ(r.owner_of(2), "Tamu");
    EXPECT_EQ(stored_file()["2"]["owner"], "Tamu");
    r.on_net_event(1, "lands", {{"owners", "not an object"}});
    EXPECT_EQ(r.owner_of(2), "Tamu");
    r.on_peer_upsert(5, Json::object());
    // The one message is the newcomer's table, addressed to peer 5 alone; accepting the earlier
    // land event sent nothing through this hook.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["peer"], 5);
    EXPECT_EQ(sent[0]["kind"], "lands");
    EXPECT_EQ(sent[0]["data"]["owners"]["2"]["owner"], "Tamu");
}

}  // namespace
}  // namespace tavri
