// A client's save proposals on the server: timing, the check, the merge and the answers.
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

constexpr const char* kItems = "isi tas/gudang/perlengkapan rusak atau memuat item yang tidak ada di game";

struct SavesTest : ServerTest {
    void SetUp() override {
        ServerTest::SetUp();
        Items::instance().load();
        start();
        playing(2, "rana", "Rana");
        clock.advance(60);
    }
    PlayerSession& s() { return core->sessions.at(2); }
    // The accepted save with `over` on top.
    Json proposal(const Json& over) {
        Json p = s().save;
        for (auto it = over.begin(); it != over.end(); ++it) p[it.key()] = it.value();
        return p;
    }
};

TEST_F(SavesTest, SavesTooSoonAreSkippedAndAFinalSaveMayComeEarlyOncePerTenSeconds) {
    EXPECT_EQ(core->save(2, proposal({{"gold", 10}}), false), "");
    clock.advance(1);
    EXPECT_EQ(core->save(2, proposal({{"gold", 11}}), false), "skip");
    EXPECT_EQ(core->save(2, proposal({{"gold", 12}}), true), "");
    clock.advance(1);
    EXPECT_EQ(core->save(2, proposal({{"gold", 13}}), true), "skip");
    EXPECT_EQ(s().save["gold"], 12);
    EXPECT_EQ(core->save(3, proposal({}), false), "Belum memilih karakter.");
}

TEST_F(SavesTest, TheCheckRefusesBrokenOrImpossibleProposals) {
    Json bag19 = Json::array();
    for (int i = 0; i < 19; ++i) bag19.push_back(nullptr);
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
        {{{"gold", s().save.value("gold", 0) + 21000}}, "emas bertambah 21000 dalam 60 detik"},
    };
    const Json kept = s().save;
    for (const auto& [over, why] : cases) {
        EXPECT_EQ(core->save(2, proposal(over), false), why) << over.dump();
        EXPECT_EQ(s().save, kept);
    }
    EXPECT_NE(cheat_log().find("SIMPAN DITOLAK: vocation tidak boleh berubah"), std::string::npos);
    // Within the rates of the minute that passed.
    EXPECT_EQ(core->save(2, proposal({{"level", 5}, {"gold", s().save.value("gold", 0) + 20000}}), false), "");
}

TEST_F(SavesTest, TheCheckTakesOnlyStrictTypesAndBoundedData) {
    auto nested = [](int depth) {
        Json v = 1;
        for (int i = 0; i < depth; ++i) v = Json::array({v});
        return v;
    };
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
    const Json kept = s().save;
    for (const auto& [over, why] : cases) {
        EXPECT_EQ(core->save(2, proposal(over), false), why) << over.dump();
        EXPECT_EQ(s().save, kept);
    }
    // The same data in its proper shape passes.
    EXPECT_EQ(core->save(2, proposal({{"whs", {{"0_5", Json::array({1, 2, -1})}, {"0_0", Json::array({1, 1})}}},
                                      {"stats", {{"kills", {{"slime", 3}}}}}, {"gender", std::string(1024, 'x')},
                                      {"hotbar", nested(10)}}),
                         false),
              "");
}

TEST_F(SavesTest, RatesAllowTheirMinuteShareWithAFiveSecondFloor) {
    struct Case {
        double seconds;
        int64_t levels, items, gold;
        std::string why;
    };
    // Items go into the warehouse, one cell at a time; item 1 is cheap enough that only its
    // count matters.
    const Case cases[] = {
        {60, 4, 0, 0, ""},
        {60, 5, 0, 0, "level naik 5 dalam 60 detik"},
        {60, 0, 170, 0, ""},
        {60, 0, 171, 0, "171 item bertambah dalam 60 detik"},
        {60, 0, 0, 20500, ""},
        {60, 0, 0, 20501, "emas bertambah 20501 dalam 60 detik"},
        {2, 1, 0, 0, ""},
        {2, 2, 0, 0, "level naik 2 dalam 2 detik"},
        {2, 0, 32, 0, ""},
        {2, 0, 33, 0, "33 item bertambah dalam 2 detik"},
        {2, 0, 0, 2166, ""},
        {2, 0, 0, 2167, "emas bertambah 2167 dalam 2 detik"},
    };
    const Json base = s().save;
    for (const Case& c : cases) {
        s().save = base;
        s().save_t = clock.engine - c.seconds;
        Json over{{"level", engine::json_int(base, "level", 1) + c.levels},
                  {"gold", engine::json_int(base, "gold", 0) + c.gold}};
        Json whs = Json::object();
        for (int64_t left = c.items, cell = 0; left > 0; left -= 999, ++cell)
            whs["0_" + std::to_string(cell)] = Json::array({1, std::min<int64_t>(left, 999)});
        if (c.items > 0) over["whs"] = whs;
        EXPECT_EQ(core->save(2, proposal(over), false), c.why) << c.seconds << " s " << over.dump();
    }
    // What the server credited since the last save comes on top.
    s().save = base;
    s().save_t = clock.engine - 2;
    s().pick[1] = 10;
    s().earn_gold = 100;
    EXPECT_EQ(core->save(2, proposal({{"whs", {{"0_0", Json::array({1, 42})}}}, {"gold", engine::json_int(base, "gold", 0) + 2266}}), false), "");
}

TEST_F(SavesTest, LockedWarehouseTabsMayNotFillUp) {
    s().wh_open = 3;
    s().save["whs"] = Json{{"3_0", Json::array({1, 2})}};
    EXPECT_EQ(core->save(2, proposal({{"whs", {{"3_0", Json::array({1, 3})}}}}), false),
              "mengisi tab gudang 4 yang belum dibuka");
    EXPECT_EQ(core->save(2, proposal({{"whs", {{"3_0", Json::array({1, 2})}, {"2_5", Json::array({1, 9})}}}}), false), "");
}

TEST_F(SavesTest, TheServersOwnValuesWinTheMerge) {
    s().pvp = true;
    s().pvp_since = 77;
    s().tile = {12, 34};
    ASSERT_TRUE(s().cs);
    s().cs->hp = 0.25;
    s().cs->mp = 3.5;
    Json p = proposal({{"pvp", false}, {"pvp_since", 1}, {"pos", Json::array({1, 1, 0})}, {"hp", 999.0}, {"mp", 999.0},
                       {"gold", 5}});
    p.erase("vocation");
    EXPECT_EQ(core->save(2, p, true), "");
    EXPECT_EQ(s().save["pvp"], true);
    EXPECT_EQ(s().save["pvp_since"], 77);
    EXPECT_EQ(s().save["vocation"], "warrior");
    EXPECT_EQ(s().save["pos"], Json::array({12, 34, 0}));
    EXPECT_EQ(s().save["hp"], 1.0);
    EXPECT_EQ(s().save["mp"], 3.5);
    EXPECT_EQ(s().save["gold"], 5);
    // The session's state is the merged record, not the proposal.
    EXPECT_EQ(core->state(2).gold, 5);
    EXPECT_TRUE(core->state(2).pvp);
    EXPECT_EQ(core->state(2).last_pos, (Inventory::Pos{12, 34}));
    // A final save is on disk at once.
    EXPECT_FALSE(s().disk_dirty);
    EXPECT_EQ(core->load_char("Rana")["save"]["gold"], 5);
}

TEST_F(SavesTest, AnIntervalSaveIsReadBackAtOnceAndAFinalSaveAfterItIsWhatStaysOnDisk) {
    const auto on_disk = [&] { return engine::load_json_file(core->char_path("Rana")).value_or(Json())["save"]["gold"]; };
    // Ten seconds after the last write to disk, a save is written again (on the writer's thread).
    EXPECT_EQ(core->save(2, proposal({{"gold", 10}}), false), "");
    EXPECT_FALSE(s().disk_dirty);
    EXPECT_EQ(core->load_char("Rana")["save"]["gold"], 10);
    clock.advance(3);
    EXPECT_EQ(core->save(2, proposal({{"gold", 12}}), true), "");
    EXPECT_EQ(on_disk(), 12);
    EXPECT_TRUE(core->shutdown_flush());
    EXPECT_EQ(on_disk(), 12);
    EXPECT_EQ(core->load_char("Rana")["save"]["gold"], 12);
}

TEST_F(SavesTest, ARefusalGoesBackWithTheLastAcceptedSaveAndRequestsGetTheirReply) {
    RpcRouter router;
    core->add_routes(router);
    auto call = [&](std::string_view name, const Json& args) {
        ASSERT_EQ(router.route({RPC_SERVER, 2, true}, *RpcCatalogue::find(name), args), RpcRouter::Outcome::executed);
    };
    call("_srv_save", Json::array({proposal({{"cheat", 1}}), false}));
    auto back = link->to(2, "_cl_force_save");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].args[0],
              "Server menolak data karaktermu (kunci data tidak dikenal: cheat). Data dikembalikan ke simpanan terakhir "
              "yang sah.");
    EXPECT_EQ(back[0].args[1], s().save);
    call("_srv_save", Json::array({proposal({}), false}));
    clock.advance(1);
    call("_srv_save", Json::array({proposal({}), false}));  // skipped: no answer at all
    EXPECT_EQ(link->to(2, "_cl_force_save").size(), 1u);

    EXPECT_TRUE(link->republished.empty()) << "the level did not change";
    clock.advance(60);
    call("_srv_save", Json::array({proposal({{"level", 3}}), false}));
    ASSERT_EQ(link->republished.size(), 1u);
    EXPECT_EQ(link->republished[0].first, 2);
    EXPECT_EQ(link->republished[0].second["level"], 3);
    EXPECT_EQ(link->republished[0].second["name"], "Rana");

    call("_srv_request", Json::array({41, "no such thing", Json::object()}));
    auto replies = link->to(2, "_cl_reply");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].args[0], 41);
    EXPECT_EQ(replies[0].args[1], false);
    EXPECT_EQ(replies[0].args[2], "Permintaan tidak dikenal.");
    EXPECT_EQ(replies[0].args[3]["account"]["user"], "rana");
}

TEST_F(SavesTest, APlayerWhoseLineBreaksIsStoredWhereTheServerLastLetThemStand) {
    s().in_world = true;
    s().tile = {4, 4};
    EXPECT_EQ(core->save(2, proposal({{"gold", 10}}), false), "");
    EXPECT_EQ(s().save["pos"], Json::array({4, 4, 0}));
    s().tile = {7, 4};  // steps accepted since that save
    core->on_left(2);
    const Json rec = core->load_char("Rana");
    EXPECT_EQ(rec["save"]["pos"], Json::array({7, 4, 0}));
    EXPECT_EQ(rec["save"]["gold"], 10) << "the rest is the last accepted save";
}

TEST_F(SavesTest, EveryFinalSaveIsAnsweredWithWhetherItWasStored) {
    RpcRouter router;
    core->add_routes(router);
    auto call = [&](const Json& save, bool final) {
        ASSERT_EQ(router.route({RPC_SERVER, 2, true}, *RpcCatalogue::find("_srv_save"), Json::array({save, final})),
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
    EXPECT_EQ(s().save["gold"], 6);
    ASSERT_EQ(link->sent.back().proc, "_cl_saved");
    EXPECT_EQ(link->sent[link->sent.size() - 2].proc, "_cl_force_save");
}

}  // namespace
}  // namespace tavri::test
