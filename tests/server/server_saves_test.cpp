// A client's save proposals on the server: timing, the check, the merge and the answers.
#include <gtest/gtest.h>

#include "core/items.hpp"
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
    EXPECT_EQ(core->save(2, proposal({{"pvp", false}, {"pos", Json::array({1, 1, 0})}, {"hp", 999.0}, {"gold", 5}}), true),
              "");
    EXPECT_EQ(s().save["pvp"], true);
    EXPECT_EQ(s().save["pvp_since"], 77);
    EXPECT_EQ(s().save["pos"], Json::array({12, 34, 0}));
    EXPECT_EQ(s().save["hp"], 1.0);
    EXPECT_EQ(s().save["gold"], 5);
    // A final save is on disk at once.
    EXPECT_FALSE(s().disk_dirty);
    EXPECT_EQ(core->load_char("Rana")["save"]["gold"], 5);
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

}  // namespace
}  // namespace tavri::test
