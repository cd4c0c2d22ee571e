// A client's save proposals on the server: timing, the check, the merge and the answers.
#include <functional>
#include <gtest/gtest.h>

#include <limits>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "net/rpc_catalogue.hpp"
#include "net/rpc_router.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Broken bag, warehouse and equipment data share this one reason, so the text alone does not tell
// which container failed. The cases below that expect it therefore change a single container each.
constexpr const char* kItems = "isi tas/gudang/perlengkapan rusak atau memuat item yang tidak ada di game";

// Starts each test with the item table loaded and peer 2 playing Rana. The tests reach the server
// through client_save or the routes and then compare the answer with the accepted record in the
// session.
struct SavesTest : ServerTest {
    void SetUp() override {
        ServerTest::SetUp();
        Items::instance().load();
        start();
        playing(2, "rana", "Rana");
        // Gives the first proposal of a test a full minute of age. The reasons that name 60
        // seconds and the limits worked out for a minute rest on this step.
        clock.advance(60);
    }
    // Looks the session up on each call, so it follows the current session. After on_left(2) there
    // is none, and at() throws until the peer has logged in again.
    PlayerSession& s() { return core->sessions.at(2); }
    // The accepted save with `over` on top.
    Json proposal(const Json& over) {
        // Works on a copy, so building a proposal leaves the accepted save alone. Overriding
        // replaces whole top-level keys: {"skills": {"slash": 2}} drops the other skills instead
        // of merging with them.
        Json p = s().character.save;
        for (auto it = over.begin(); it != over.end(); ++it) p[it.key()] = it.value();
        return p;
    }
};

// The saves fall at 60, 61, 61 and 62 s. The normal one at 61 s comes too early, the final one at
// the same moment is let through, and the next final one is only 1 s after that, inside the ten
// seconds.
TEST_F(SavesTest, SavesTooSoonAreSkippedAndAFinalSaveMayComeEarlyOncePerTenSeconds) {
    EXPECT_EQ(client_save(2, proposal({{"gold", 10}}), false), "");
    clock.advance(1);
    EXPECT_EQ(client_save(2, proposal({{"gold", 11}}), false), "skip");
    EXPECT_EQ(client_save(2, proposal({{"gold", 12}}), true), "");
    clock.advance(1);
    EXPECT_EQ(client_save(2, proposal({{"gold", 13}}), true), "skip");
    // 12 is the gold of the last save taken. Neither skipped proposal, 11 before it or 13 after
    // it, left a trace.
    EXPECT_EQ(s().character.save["gold"], 12);
    EXPECT_EQ(client_save(3, proposal({}), false), "Belum memilih karakter.");
}

// The clock stands still through the whole table. That each case gets its own reason instead of
// "skip" shows that a refusal does not start the wait for the next save.
TEST_F(SavesTest, TheCheckRefusesBrokenOrImpossibleProposals) {
    Json bag19 = Json::array();
    for (int i = 0; i < 19; ++i) bag19.push_back(nullptr);
    // Pairs of an override and the expected reason. The last two break the rates rather than the
    // format: level 6 is 5 above the starting level 1 where a minute allows 4, and 21000 gold is
    // more than the 20500 a minute allows.
    const std::pair<Json, std::string> cases[] = {
        {{{"cheat", 1}}, "kunci data tidak dikenal: cheat"},
        {{{"gold", "100"}}, "format emas/level rusak"},
        {{{"level", 0}}, "level di luar batas (0)"},
        {{{"gold", 2000000001}}, "xp/emas tidak wajar"},
        {{{"xp", -1}}, "xp/emas tidak wajar"},
        {{{"hp", 1000001.0}}, "HP/MP tidak wajar"},
        {{{"vocation", "wizard"}}, "vocation tidak boleh berubah"},
        {{{"skills", {{"slash", 2}}}}, "skill slash langsung naik ke rank 2"},
        {{{"skills", {{"slash", 6}}}}, "rank skill tidak wajar"},
        {{{"bag", bag19}}, kItems},
        {{{"bag", Json::array({{{"id", 999999}, {"n", 1}}})}}, kItems},
        {{{"bag", Json::array({{{"id", 1}, {"n", 1000}}})}}, kItems},
        {{{"equip", {{"armor", 97}}}}, kItems},  // a weapon worn as armour
        {{{"whs", {{"0_1_2", Json::array({1, 1})}}}}, kItems},
        {{{"whs", {{"20_0", Json::array({1, 1})}}}}, kItems},
        {{{"level", 6}}, "level naik 5 dalam 60 detik"},
        {{{"gold", s().character.save.value("gold", 0) + 21000}}, "emas bertambah 21000 dalam 60 detik"},
    };
    // A copy, not a reference: the comparison in the loop would otherwise hold the record against
    // itself and pass whatever a refusal did to it.
    const Json kept = s().character.save;
    for (const auto& [over, why] : cases) {
        EXPECT_EQ(client_save(2, proposal(over), false), why) << over.dump();
        EXPECT_EQ(s().character.save, kept);
    }
    // A refusal also leaves a line in the cheat log, holding the same reason the client gets.
    EXPECT_NE(cheat_log().find("SIMPAN DITOLAK: vocation tidak boleh berubah"), std::string::npos);
    // Within the rates of the minute that passed.
    EXPECT_EQ(client_save(2, proposal({{"level", 5}, {"gold", s().character.save.value("gold", 0) + 20000}}), false), "");
}

// Values that merely look right are refused: an id of 1.0 or "97" is not an integer, and a
// warehouse key such as "01_5" is a second spelling of "1_5" that could name the same cell twice.
TEST_F(SavesTest, TheCheckTakesOnlyStrictTypesAndBoundedData) {
    // Wraps the number 1 in that many arrays, so nested(2) is [[1]]. Depth 12 is refused below and
    // depth 10 accepted; the limit also has to cover the save object around the value.
    auto nested = [](int depth) {
        Json v = 1;
        for (int i = 0; i < depth; ++i) v = Json::array({v});
        return v;
    };
    // JSON text has no way to write these numbers, so they are put straight into the value. They
    // are tried at the top level and also deep inside stats, since the check has to reach nested
    // numbers too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<Json, std::string> cases[] = {
        {{{"bag", Json::array({{{"id", 1.0}, {"n", 1}}})}}, kItems},
        {{{"bag", Json::array({{{"id", 1}, {"n", "1"}}})}}, kItems},
        {{{"bag", Json::array({{{"id", 1}}})}}, kItems},
        {{{"equip", {{"weapon", "97"}}}}, kItems},
        {{{"whs", {{"01_5", Json::array({1, 1})}}}}, kItems},
        {{{"whs", {{"1_05", Json::array({1, 1})}}}}, kItems},
        {{{"whs", {{"-1_5", Json::array({1, 1})}}}}, kItems},
        {{{"whs", {{"1_5", Json::array({1, 2.5})}}}}, kItems},
        {{{"whs", {{"1_5", Json::array({1, 18446744073709551615ull})}}}}, kItems},
        {{{"skills", {{"slash", 1.5}}}}, "rank skill tidak wajar"},
        {{{"skills", {{"slash", "1"}}}}, "rank skill tidak wajar"},
        {{{"xp", "5"}}, "xp/emas tidak wajar"},
        {{{"mp", Json::array()}}, "HP/MP tidak wajar"},
        {{{"gold", nan}}, "angka tidak wajar"},
        {{{"xp", -inf}}, "angka tidak wajar"},
        {{{"stats", {{"kills", {{"slime", inf}}}}}}, "angka tidak wajar"},
        {{{"stats", nested(12)}}, "data terlalu besar atau terlalu dalam"},
        {{{"gender", std::string(1025, 'x')}}, "data terlalu besar atau terlalu dalam"},
        {{{"farm", {{std::string(1025, 'k'), 1}}}}, "data terlalu besar atau terlalu dalam"},
        {{{"hotbar", Json(std::vector<int>(50001, 0))}}, "data terlalu besar atau terlalu dalam"},
    };
    const Json kept = s().character.save;
    for (const auto& [over, why] : cases) {
        EXPECT_EQ(client_save(2, proposal(over), false), why) << over.dump();
        EXPECT_EQ(s().character.save, kept);
    }
    // The same data in its proper shape passes.
    EXPECT_EQ(client_save(2, proposal({{"whs", {{"0_5", Json::array({1, 2, -1})}, {"0_0", Json::array({1, 1})}}},
                                      {"stats", {{"kills", {{"slime", 3}}}}}, {"gender", std::string(1024, 'x')},
                                      {"hotbar", nested(10)}}),
                         false),
              "");
}

// The proposal for `levels`, `items` and `gold` more than `base`. The items are item 1,
// cheap enough that only their count matters, in warehouse cells of their own from the
// last cell of the first tab down.
Json gains(const Json& base, int64_t levels, int64_t items, int64_t gold) {
    Json p = base;
    p["level"] = engine::json_int(base, "level", 1) + levels;
    p["gold"] = engine::json_int(base, "gold", 0) + gold;
    // Starts from the warehouse already held, so stacks in other cells stay in the proposal and
    // are not counted as lost.
    Json whs = engine::json_object(base, "whs");
    int64_t cell = 99, held = 0;
    // Adds up the stacks from earlier calls, going down from cell 99 to the first empty cell. It
    // relies on those stacks lying side by side; a gap would end the count early.
    for (; whs.contains("0_" + std::to_string(cell)); --cell) held += whs["0_" + std::to_string(cell)][1].get<int64_t>();
    // Lays the total out again in stacks of at most 999, which is the largest amount the check
    // takes. With 900 held and 170 more, cell 99 gets 999 and cell 98 gets 71. As the total never
    // shrinks here, the old stacks are all overwritten.
    for (int64_t left = held + items, c = 99; left > 0; left -= 999, --c)
        whs["0_" + std::to_string(c)] = Json::array({1, std::min<int64_t>(left, 999)});
    p["whs"] = whs;
    return p;
}

// The limit is the rate times the age, counted as at least 5 s, plus the extra. For 60 s that
// gives 3 + 1 levels, 150 + 20 items and 20000 + 500 gold. For 2 s the floor gives 0.25 + 1
// levels, 12.5 + 20 items and 1666.7 + 500 gold, so 1, 32 and 2166 are the largest whole gains.
TEST_F(SavesTest, OneSaveMayHoldItsAgesShareWithAFiveSecondFloorPlusTheExtras) {
    struct Case {
        double idle;  // seconds with nothing saved before the last accepted save
        double age;   // seconds from that save to the proposal
        int64_t levels, items, gold;
        std::string why;
    };
    // The cases come in pairs on both sides of a limit: the largest gain that passes, then one
    // more, which must be refused with the amount and the real age in the reason, 2 s and not the
    // 5 s floor.
    const Case cases[] = {
        {0, 60, 4, 0, 0, ""},
        {0, 60, 5, 0, 0, "level naik 5 dalam 60 detik"},
        {0, 60, 0, 170, 0, ""},
        {0, 60, 0, 171, 0, "171 item bertambah dalam 60 detik"},
        {0, 60, 0, 0, 20500, ""},
        {0, 60, 0, 0, 20501, "emas bertambah 20501 dalam 60 detik"},
        // A save 2 s after one that used nothing of a full minute's share.
        {60, 2, 1, 0, 0, ""},
        {60, 2, 2, 0, 0, "level naik 2 dalam 2 detik"},
        {60, 2, 0, 32, 0, ""},
        {60, 2, 0, 33, 0, "33 item bertambah dalam 2 detik"},
        {60, 2, 0, 0, 2166, ""},
        {60, 2, 0, 0, 2167, "emas bertambah 2167 dalam 2 detik"},
    };
    for (const Case& c : cases) {
        // Rana is chosen anew before each case, so that a case does not lean on what the one
        // before it gained or was refused.
        ASSERT_FALSE(core->play(2, "Rana").contains("err"));
        clock.advance(c.idle);
        // An unchanged save spends nothing of the idle minute. The cases after it show that the
        // unused share is not carried over: 2 levels are still too many 2 s later.
        if (c.idle > 0) {
            ASSERT_EQ(client_save(2, s().character.save), "");
        }
        clock.advance(c.age);
        EXPECT_EQ(client_save(2, gains(s().character.save, c.levels, c.items, c.gold)), c.why)
            << c.idle << " + " << c.age << " s: " << c.levels << " levels, " << c.items << " items, " << c.gold << " gold";
    }
    // What the server credited since the last save comes on top.
    ASSERT_FALSE(core->play(2, "Rana").contains("err"));
    clock.advance(60);
    ASSERT_EQ(client_save(2, s().character.save), "");
    clock.advance(2);
    // Credits ten of item 1 and 100 gold as the server's own gifts. They raise the 2 s limits from
    // 32 to 42 items and from 2166 to 2266 gold, and the proposal below takes exactly that.
    s().saves.pick[1] = 10;
    s().saves.earn_gold = 100;
    EXPECT_EQ(client_save(2, gains(s().character.save, 0, 42, 2266)), "");
}

// Judged one by one, thirty saves 2 s apart could each bring 1 level, 32 items and 2166 gold, in
// all 30 levels, 960 items and 64980 gold. The server therefore has to remember across saves what
// was already taken.
TEST_F(SavesTest, ManySmallSavesAddUpToTheRatesNotToAnExtraPerSave) {
    // A client that asks each time for what one save of that age could hold measured on its
    // own; over a minute it may gain the rates and one save's extras (3 + 1 levels, 150 + 20
    // items, 20000 + 500 gold), however it spreads its saves.
    struct Step {
        double after;
        bool final;
    };
    struct Cadence {
        const char* name;
        std::vector<Step> steps;
        bool all_of_it;  // the whole minute's allowance is taken
    };
    // In the last cadence the 59 s save asks for 167 items and 20166 gold, and the final one a
    // second later for 32 and 2166 more. Together that would be 199 and 22332, above the minute's
    // limits. Only the single save after 60 s can be expected to get the full amount.
    const Cadence cadences[] = {
        {"every 2 s for 60 s", std::vector<Step>(30, {2, false}), false},
        {"every 5 s for 60 s", std::vector<Step>(12, {5, false}), false},
        {"one final save after 60 s", {{60, true}}, true},
        {"a final save 1 s after a normal one", {{59, false}, {1, true}}, false},
    };
    for (const Cadence& c : cadences) {
        ASSERT_FALSE(core->play(2, "Rana").contains("err"));
        // Has to be a copy, because the accepted saves in the loop replace the record it is
        // compared with at the end.
        const Json start = s().character.save;
        for (const Step& step : c.steps) {
            clock.advance(step.after);
            // The same 5 s floor the server applies, so each step asks for the most a save of its
            // age could hold on its own.
            const double minutes = std::max(step.after, 5.0) / 60;
            const Json& save = s().character.save;
            // The answer is left unchecked on purpose: some of these saves may be refused, and
            // only what has added up after the last step counts.
            client_save(2,
                        gains(save, static_cast<int64_t>(3 * minutes) + 1, static_cast<int64_t>(150 * minutes) + 20,
                              static_cast<int64_t>(20000 * minutes) + 500),
                        step.final);
        }
        const int64_t levels = engine::json_int(s().character.save, "level", 1) - engine::json_int(start, "level", 1);
        const int64_t gold = engine::json_int(s().character.save, "gold", 0) - engine::json_int(start, "gold", 0);
        // Counts over the whole save, not just the warehouse cells that gains() fills. The result
        // is empty when the items cannot be counted, hence the check before it is used.
        const auto now = Validator::count_items(s().character.save), then = Validator::count_items(start);
        ASSERT_TRUE(now && then);
        int64_t items = 0;
        for (const auto& [id, n] : *now) items += n;
        for (const auto& [id, n] : *then) items -= n;
        EXPECT_LE(levels, 4) << c.name;
        EXPECT_LE(items, 170) << c.name;
        EXPECT_LE(gold, 20500) << c.name;
        EXPECT_GT(items, 0) << c.name << ": what accrued is allowed";
        if (c.all_of_it) {
            EXPECT_EQ(Json::array({levels, items, gold}), Json::array({4, 170, 20500})) << c.name;
        }
    }
}

// The other side of the limit: a client that stays at the rates must never be refused, even when
// the extras are long used up. Rounding down keeps each step at or below the rate, with 5 items
// and 666 gold per 2 s, 12 and 1666 per 5 s, 50 and 6666 per 20 s.
TEST_F(SavesTest, GainsAtTheRatesPassEverySaveOfEveryCadence) {
    for (const double every : {2.0, 5.0, 20.0}) {
        ASSERT_FALSE(core->play(2, "Rana").contains("err"));
        for (double t = every; t <= 120; t += every) {
            clock.advance(every);
            const auto items = static_cast<int64_t>(150 * every / 60), gold = static_cast<int64_t>(20000 * every / 60);
            EXPECT_EQ(client_save(2, gains(s().character.save, 0, items, gold)), "")
                << "every " << every << " s, at " << t << " s";
        }
    }
}

TEST_F(SavesTest, GatheringLevelsRiseNoFasterThanTheCharactersLevel) {
    // Over the minute that passed: the level's share and its extra, summed over every kind.
    s().character.save["gather"] = Json{{"wood", {{"lv", 10}, {"xp", 0}}}};
    // A kind missing from the record counts from level 1. In the second case wood rises by 2 and
    // ore by 3, which makes 5; in the third, wood and fish rise by 2 each, which is just the 4
    // allowed. The accepted case stands last because it changes the record the others are measured
    // against.
    const struct {
        Json gather;
        std::string why;
    } cases[] = {
        {Json{{"wood", {{"lv", 60}, {"xp", 0}}}}, "level mengumpulkan naik 50 dalam 60 detik"},
        {Json{{"wood", {{"lv", 12}, {"xp", 0}}}, {"ore", {{"lv", 4}, {"xp", 0}}}}, "level mengumpulkan naik 5 dalam 60 detik"},
        {Json{{"wood", {{"lv", 12}, {"xp", 9}}}, {"fish", {{"lv", 3}, {"xp", 0}}}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(client_save(2, proposal({{"gather", c.gather}})), c.why) << c.gather.dump();
}

TEST_F(SavesTest, LockedWarehouseTabsMayNotFillUp) {
    // Tabs count from 0 in the keys and from 1 in the text: with three open, "2_5" is in the last
    // open tab and "3_0" in the one the message calls 4.
    s().account.wh_open = 3;
    s().character.save["whs"] = Json{{"3_0", Json::array({1, 2})}};
    EXPECT_EQ(client_save(2, proposal({{"whs", {{"3_0", Json::array({1, 3})}}}}), false),
              "mengisi tab gudang 4 yang belum dibuka");
    // What already lies in a locked tab may stay as it is. Only growth there is refused, while the
    // open tab takes new items.
    EXPECT_EQ(client_save(2, proposal({{"whs", {{"3_0", Json::array({1, 2})}, {"2_5", Json::array({1, 9})}}}}), false), "");
}

// The session is given values that differ from those in the proposal, so each comparison shows
// which side won. Position, PvP state, hp and mp come from the server, gold from the client.
TEST_F(SavesTest, TheServersOwnValuesWinTheMerge) {
    s().pvp.on = true;
    s().pvp.since = 77;
    s().avatar.tile = {12, 34};
    ASSERT_TRUE(s().cs);
    s().cs->hp = 0.25;
    s().cs->mp = 3.5;
    Json p = proposal({{"pvp", false}, {"pvp_since", 1}, {"pos", Json::array({1, 1, 0})}, {"hp", 999.0}, {"mp", 999.0},
                       {"gold", 5}});
    // A proposal without a vocation is not refused as a changed one; the merge fills it in from
    // the accepted record.
    p.erase("vocation");
    EXPECT_EQ(client_save(2, p, true), "");
    EXPECT_EQ(s().character.save["pvp"], true);
    EXPECT_EQ(s().character.save["pvp_since"], 77);
    EXPECT_EQ(s().character.save["vocation"], "warrior");
    EXPECT_EQ(s().character.save["pos"], Json::array({12, 34, 0}));
    // An hp of 0.25 is stored as 1, while mp goes in unrounded as 3.5.
    EXPECT_EQ(s().character.save["hp"], 1.0);
    EXPECT_EQ(s().character.save["mp"], 3.5);
    EXPECT_EQ(s().character.save["gold"], 5);
    // The session's state is the merged record, not the proposal.
    EXPECT_EQ(core->state(2).gold, 5);
    EXPECT_TRUE(core->state(2).pvp);
    EXPECT_EQ(core->state(2).last_pos, (Inventory::Pos{12, 34}));
    // A final save is on disk at once.
    EXPECT_FALSE(s().disk.dirty);
    EXPECT_EQ(core->load_char("Rana")["save"]["gold"], 5);
}

TEST_F(SavesTest, AnIntervalSaveIsReadBackAtOnceAndAFinalSaveAfterItIsWhatStaysOnDisk) {
    // Reads the file itself, past the server. load_char() may answer for a write that is still on
    // its way, so only this shows what has really reached the disk.
    const auto on_disk = [&] { return engine::load_json_file(core->char_path("Rana")).value_or(Json())["save"]["gold"]; };
    // Ten seconds after the last write to disk, a save is written again (on the writer's thread).
    EXPECT_EQ(client_save(2, proposal({{"gold", 10}}), false), "");
    // The save no longer counts as dirty once it is handed to the writer, even if the file is not
    // written yet. load_char() must still give the new gold at that point.
    EXPECT_FALSE(s().disk.dirty);
    EXPECT_EQ(core->load_char("Rana")["save"]["gold"], 10);
    clock.advance(3);
    EXPECT_EQ(client_save(2, proposal({{"gold", 12}}), true), "");
    // The final save is in the file as soon as the call returns. The second look, after the flush,
    // makes sure the earlier write with 10 gold did not land on top of it.
    EXPECT_EQ(on_disk(), 12);
    const ServerCore::Shutdown done = core->shutdown_flush();
    EXPECT_EQ(done.saved, 1);
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(on_disk(), 12);
    EXPECT_EQ(core->load_char("Rana")["save"]["gold"], 12);
}

// Goes through the router with the client's own procedure names, so the argument order and the
// answers sent over the link are tested along with the check.
TEST_F(SavesTest, ARefusalGoesBackWithTheLastAcceptedSaveAndRequestsGetTheirReply) {
    RpcRouter router;
    core->add_routes(router);
    auto call = [&](std::string_view name, const Json& args) {
        ASSERT_EQ(router.route({RPC_SERVER, 2, true}, *RpcCatalogue::find(name), args), RpcRouter::Outcome::executed);
    };
    // The rev is read from the session again for each call, because the save must carry the
    // current one; the forced save hands that same value back to the client.
    call("_srv_save", Json::array({proposal({{"cheat", 1}}), false, s().saves.rev}));
    auto back = link->to(2, "_cl_force_save");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].args[0],
              "Server menolak data karaktermu (kunci data tidak dikenal: cheat). Data dikembalikan ke simpanan terakhir "
              "yang sah.");
    EXPECT_EQ(back[0].args[1], s().character.save);
    EXPECT_EQ(back[0].args[2], s().saves.rev);
    call("_srv_save", Json::array({proposal({}), false, s().saves.rev}));
    clock.advance(1);
    call("_srv_save", Json::array({proposal({}), false, s().saves.rev}));  // skipped: no answer at all
    // Still the one from the refusal: neither the accepted save nor the skipped one forces
    // anything on the client.
    EXPECT_EQ(link->to(2, "_cl_force_save").size(), 1u);

    EXPECT_TRUE(link->republished.empty()) << "the level did not change";
    clock.advance(60);
    // Two levels are within the minute's limit. The accepted level change is what makes the server
    // publish the player again, once, with the new level and the name.
    call("_srv_save", Json::array({proposal({{"level", 3}}), false, s().saves.rev}));
    ASSERT_EQ(link->republished.size(), 1u);
    EXPECT_EQ(link->republished[0].first, 2);
    EXPECT_EQ(link->republished[0].second["level"], 3);
    EXPECT_EQ(link->republished[0].second["name"], "Rana");

    call("_srv_request", Json::array({41, "no such thing", Json::object()}));
    auto replies = link->to(2, "_cl_reply");
    ASSERT_EQ(replies.size(), 1u);
    // The number the client sent comes back first, so it can match the reply to its request.
    // Success, message and the remaining data follow.
    EXPECT_EQ(replies[0].args[0], 41);
    EXPECT_EQ(replies[0].args[1], false);
    EXPECT_EQ(replies[0].args[2], "Permintaan tidak dikenal.");
    EXPECT_EQ(replies[0].args[3]["account"]["user"], "rana");
}

TEST_F(SavesTest, APlayerWhoseLineBreaksOrWhoseServerStopsIsStoredWhereTheServerLastLetThemStand) {
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"server stopped", [&] { ASSERT_TRUE(core->shutdown_flush().ok()); }},
        {"line broken", [&] { core->on_left(2); }},  // last: it ends the session
    };
    // Raised before each save, so the second round cannot pass on a file left by the first.
    int gold = 10;
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        // Puts more than ten seconds between the final saves of the two rounds; otherwise the
        // second would be skipped.
        clock.advance(60);
        s().avatar.in_world = true;
        s().avatar.tile = {4, 4};
        EXPECT_EQ(client_save(2, proposal({{"gold", ++gold}}), true), "");
        EXPECT_EQ(core->load_char("Rana")["save"]["pos"], Json::array({4, 4, 0}));
        // Moves the avatar without a new proposal. Only the server knows this position, so it must
        // add it to the stored save by itself when the session ends or the server stops.
        s().avatar.tile = {7, 4};  // steps accepted since that save
        end();
        const Json rec = core->load_char("Rana");
        EXPECT_EQ(rec["save"]["pos"], Json::array({7, 4, 0}));
        EXPECT_EQ(rec["save"]["gold"], gold) << "the rest is the last accepted save";
    }
}

// A client that is leaving waits to hear whether its data is stored, so the skipped and the
// refused final save are answered too, with false.
TEST_F(SavesTest, EveryFinalSaveIsAnsweredWithWhetherItWasStored) {
    RpcRouter router;
    core->add_routes(router);
    auto call = [&](const Json& save, bool final) {
        const Json args = Json::array({save, final, s().saves.rev});
        ASSERT_EQ(router.route({RPC_SERVER, 2, true}, *RpcCatalogue::find("_srv_save"), args),
                  RpcRouter::Outcome::executed);
    };
    call(proposal({{"gold", 5}}), false);  // not final: no answer
    EXPECT_TRUE(link->to(2, "_cl_saved").empty());
    clock.advance(1);
    call(proposal({{"gold", 6}}), true);                 // stored
    call(proposal({{"gold", 7}}), true);                 // too soon after the last: not stored
    clock.advance(60);
    call(proposal({{"cheat", 1}}), true);                // refused: the old save comes back first
    const auto answers = link->to(2, "_cl_saved");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].args[0], true);
    EXPECT_EQ(answers[1].args[0], false);
    EXPECT_EQ(answers[2].args[0], false);
    EXPECT_EQ(s().character.save["gold"], 6);
    // The forced save must come before the answer, so that the client has the old data back by the
    // time it hears that its save was not stored.
    ASSERT_EQ(link->sent.back().proc, "_cl_saved");
    EXPECT_EQ(link->sent[link->sent.size() - 2].proc, "_cl_force_save");
}

// The server holds the playing character's record, so a thousand leaving at once need not
// read a thousand files back; a write that was not the player's own save is read back.
TEST_F(SavesTest, TheLeavingSaveComesFromTheRecordTheServerHoldsAndAStepsWriteIsReadBack) {
    const auto on_disk = [&] { return engine::load_json_file(core->char_path("Rana")).value_or(Json()); };
    const Json before = on_disk();
    // Spoiled behind the server's back while she plays: her leaving writes the whole record.
    ASSERT_TRUE(engine::write_atomic(core->char_path("Rana"), "{not json"));
    EXPECT_EQ(client_save(2, proposal({{"gold", 9}})), "");
    core->on_left(2);
    // Waits for the writer, so that the file can be read directly afterwards.
    ASSERT_TRUE(core->shutdown_flush().ok());
    Json rec = on_disk();
    EXPECT_EQ(rec["save"]["gold"], 9);
    // The spoiled file could not have supplied these fields. They must come from the record in
    // memory, and writing only the save part would have lost them.
    for (const char* k : {"name", "owner", "created", "vocation", "gender", "look"}) EXPECT_EQ(rec[k], before[k]) << k;

    // Another writer's step (here a friend added) lands in the file; the next saves keep it.
    playing(3, "bima", "Bima");
    // on_left() ended the session, so peer 2 has to log in before it can choose Rana again.
    ASSERT_TRUE(auth(2, "login", "rana", "geheim123").value("ok", false));
    Json again = core->play(2, "Rana");
    ASSERT_FALSE(again.contains("err")) << again.dump();
    clock.advance(60);
    Json r = core->request(2, "friend", {{"op", "add"}, {"name", "Bima"}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_EQ(client_save(2, proposal({{"gold", 11}})), "");
    clock.advance(60);
    // A second save after the friend was added: the friend must survive not only the write that
    // follows the file change but also the later ones.
    EXPECT_EQ(client_save(2, proposal({{"gold", 12}})), "");
    core->on_left(2);
    ASSERT_TRUE(core->shutdown_flush().ok());
    rec = on_disk();
    EXPECT_EQ(rec["save"]["gold"], 12);
    EXPECT_EQ(rec["friends"], Json::array({"Bima"}));
}

}  // namespace
}  // namespace tavri::test
