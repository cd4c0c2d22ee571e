// The routing table: which calls run where, one receiver per procedure, named fields.
#include <gtest/gtest.h>

#include <set>

#include "net/rpc_router.hpp"
#include "net_harness.hpp"

namespace tavri::test {
namespace {

using Routed = RpcRouter::Outcome;

// A router with a recording receiver on every row.
struct Recorded {
    RpcRouter router;
    std::vector<RpcRoute> routes;
    std::vector<std::string> ran;
    Recorded() {
        for (const RpcProcedure& p : RpcCatalogue::all())
            routes.push_back(router.add(p.name, [this](const RpcCall& c) { ran.emplace_back(c.proc.name); }));
    }
};

Json blank_args(const RpcProcedure& p) {
    Json a = Json::array();
    for (const RpcParam& q : p.args) {
        switch (q.type) {
        case RpcArg::integer: a.push_back(0); break;
        case RpcArg::number: a.push_back(0.0); break;
        case RpcArg::text: a.push_back(""); break;
        case RpcArg::flag: a.push_back(false); break;
        case RpcArg::tile: a.push_back(Json::array({0, 0})); break;
        case RpcArg::record: a.push_back(Json::object()); break;
        case RpcArg::list:
        case RpcArg::int32_list: a.push_back(Json::array()); break;
        }
    }
    return a;
}

TEST(RpcRouter, EachCallRunsOnlyWhereItsModeSenderAndRosterAllow) {
    struct Case {
        const char* proc;
        uint8_t mode;
        int sender;
        bool in_roster;
        Routed want;
    };
    const Case cases[] = {
        // A LAN host routes PvP, positions and chat only for players it greeted.
        {"_srv_pvp", RPC_LAN_HOST, 5, false, Routed::not_in_roster},
        {"_srv_pvp", RPC_LAN_HOST, 5, true, Routed::executed},
        {"_srv_pos", RPC_LAN_HOST, 3, false, Routed::not_in_roster},
        {"_srv_chat", RPC_SERVER, 3, true, Routed::executed},
        // The greeting is what puts a peer in the roster.
        {"_srv_hello", RPC_LAN_HOST, 4, false, Routed::executed},
        {"_srv_hello", RPC_SERVER, 4, false, Routed::wrong_mode},
        // Entering needs the greeting on a LAN host; on the server it makes the roster entry.
        {"_srv_enter", RPC_LAN_HOST, 4, false, Routed::not_in_roster},
        {"_srv_enter", RPC_SERVER, 4, false, Routed::executed},
        // Server-only and host-only rows.
        {"_srv_gchat", RPC_LAN_HOST, 2, true, Routed::wrong_mode},
        {"_srv_mon_hit", RPC_LAN_HOST, 2, true, Routed::wrong_mode},
        {"_srv_mon_hit", RPC_SERVER, 2, true, Routed::executed},
        {"_srv_mon_hit", RPC_SERVER, 2, false, Routed::not_in_roster},
        {"_srv_pstat", RPC_SERVER, 2, true, Routed::wrong_mode},
        {"_srv_pstat", RPC_LAN_HOST, 2, true, Routed::executed},
        {"_srv_play", RPC_SERVER, 2, false, Routed::executed},
        {"_srv_char_create", RPC_LAN_HOST, 2, true, Routed::wrong_mode},
        // Client procedures come only from the authority, and only to a client.
        {"_cl_pos", RPC_CLIENT, 1, false, Routed::executed},
        {"_cl_pos", RPC_CLIENT, 3, false, Routed::wrong_side},
        {"_cl_notice", RPC_SERVER, 2, true, Routed::wrong_side},
        {"_cl_welcome", RPC_LAN_HOST, 2, true, Routed::wrong_side},
        {"_srv_chat", RPC_CLIENT, 1, false, Routed::wrong_side},
    };
    Recorded r;
    for (const Case& c : cases) {
        r.ran.clear();
        const RpcProcedure& p = *RpcCatalogue::find(c.proc);
        const Routed got = r.router.route({c.mode, c.sender, c.in_roster}, p, blank_args(p));
        EXPECT_EQ(got, c.want) << c.proc << " from " << c.sender << " mode " << int(c.mode);
        EXPECT_EQ(r.ran.size(), c.want == Routed::executed ? 1u : 0u) << c.proc;
    }
    EXPECT_EQ(r.router.unhandled(), 0u);
}

TEST(RpcRouter, ASecondReceiverIsRefusedAndTheFirstStays) {
    RpcRouter router;
    int first = 0, second = 0;
    RpcRoute a = router.add("_srv_loot", [&](const RpcCall&) { ++first; });
    RpcRoute b = router.add("_srv_loot", [&](const RpcCall&) { ++second; });
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(router.add("_srv_nothing", [](const RpcCall&) {}));
    const RpcProcedure& p = *RpcCatalogue::find("_srv_loot");
    router.route({RPC_LAN_HOST, 2, true}, p, blank_args(p));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The refused handle going away leaves the first alone; the first going away frees the row.
    b.reset();
    EXPECT_TRUE(router.has("_srv_loot"));
    a.reset();
    EXPECT_FALSE(router.has("_srv_loot"));
    EXPECT_TRUE(router.add("_srv_loot", [&](const RpcCall&) { ++second; }));
}

TEST(RpcRouter, CallsWithNoReceiverAreCounted) {
    RpcRouter router;
    const RpcProcedure& p = *RpcCatalogue::find("_srv_skill");
    EXPECT_EQ(router.route({RPC_SERVER, 2, true}, p, Json::array({"slash"})), Routed::no_handler);
    EXPECT_EQ(router.route({RPC_SERVER, 2, true}, p, Json::array({"slash"})), Routed::no_handler);
    EXPECT_EQ(router.unhandled(), 2u);
    // Ignored by the rules is not the same as unhandled.
    EXPECT_EQ(router.route({RPC_SERVER, 2, false}, p, Json::array({"slash"})), Routed::not_in_roster);
    EXPECT_EQ(router.unhandled(), 2u);
}

TEST(RpcRouter, ReceiversReadArgumentsByName) {
    RpcRouter router;
    RpcCall::Json seen;
    RpcRoute r = router.add("_cl_play", [&](const RpcCall& c) {
        seen = {{"ok", c.flag("ok")}, {"msg", c.text("msg")}, {"ch", c.at("ch")}, {"save", c.at("save")}};
        EXPECT_THROW(c.at("missing"), std::logic_error);
    });
    const Json args = Json::array({true, "", Json{{"name", "Rana"}}, Json{{"gold", 9}}, 4});
    router.route({RPC_CLIENT, 1, false}, *RpcCatalogue::find("_cl_play"), args);
    EXPECT_EQ(seen, (Json{{"ok", true}, {"msg", ""}, {"ch", {{"name", "Rana"}}}, {"save", {{"gold", 9}}}}));
}

TEST(RpcRouter, EveryRowNamesEachArgumentOnce) {
    for (const RpcProcedure& p : RpcCatalogue::all()) {
        std::set<std::string_view> names;
        for (const RpcParam& q : p.args) EXPECT_TRUE(names.insert(q.name).second) << p.name << " " << q.name;
    }
}

// Net keeps the character and the save that _cl_play brings, not just its flag.
TEST(RpcRouter, PlayAnswerKeepsTheCharacterAndTheSave) {
    Net host, c;
    ASSERT_EQ(host.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    Outcome joined;
    watch(c.join_result, joined);
    c.join(Json{{"name", "A"}}, "127.0.0.1", host.hosted_port);
    ASSERT_TRUE(pump({step(host), step(c)}, [&] { return joined.done; }));
    bool played = false;
    c.session().play_result.connect([&](bool ok, std::string) { played = ok; });
    ASSERT_TRUE(host.send_rpc(c.my_id(), "_cl_play", Json::array({true, "", Json{{"name", "Rana"}}, Json{{"gold", 12}}, 3})));
    ASSERT_TRUE(pump({step(host), step(c)}, [&] { return played; }));
    EXPECT_EQ(c.session().play_char["name"], "Rana");
    EXPECT_EQ(c.session().online_save["gold"], 12);
}

}  // namespace
}  // namespace tavri::test
