// What each sending operation puts on the wire in each mode.
#include <gtest/gtest.h>

#include "net_harness.hpp"

namespace tavri::test {
namespace {

TEST(Operations, EachModeSendsWhatItShould) {
    Net host, lan;
    ASSERT_EQ(host.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    bool joined = false;
    lan.join_result.connect([&](bool ok, std::string) { joined = ok; });
    lan.join(Json{{"name", "L"}}, "127.0.0.1", host.hosted_port);
    ASSERT_TRUE(pump({step(host), step(lan)}, [&] { return joined; }));

    Net server, online;
    FakeServer* fake = start_fake_server(server);
    ASSERT_NE(fake, nullptr);
    ScopedDataDir data(server_cert_pem());
    bool logged = false;
    online.online_result.connect([&](bool ok, std::string) { logged = ok; });
    online.connect_online("127.0.0.1", server.hosted_port, "u", "good");
    ASSERT_TRUE(pump({step(server), step(online)}, [&] { return logged; }));

    // Record every procedure the host and the LAN client receive; the fake records the server's.
    std::vector<std::string> at_host, at_lan;
    for (const RpcProcedure& p : RpcCatalogue::all()) {
        const std::string name(p.name);
        if (p.dir == RpcDir::to_authority) host.set_rpc_handler(name, [&at_host, name](int, const Json&) { at_host.push_back(name); });
        else lan.set_rpc_handler(name, [&at_lan, name](int, const Json&) { at_lan.push_back(name); });
    }
    Json lan_pos;
    lan.set_rpc_handler("_cl_pos", [&](int, const Json& a) { lan_pos = a, at_lan.push_back("_cl_pos"); });

    struct Case {
        const char* what;
        std::function<void(Net&)> op;
        const char* lan_client;  // what the host receives from a LAN client ("" nothing)
        const char* online;      // what the server receives from an online client
        const char* lan_host;    // what a LAN client receives from the host
    };
    const Tile t{4, 9};
    const Case cases[] = {
        {"send_pos", [&](Net& n) { n.send_pos(t, "left", true); }, "_srv_pos", "_srv_pos", "_cl_pos"},
        {"send_attack", [](Net& n) { n.send_attack(); }, "_srv_attack", "_srv_attack", "_cl_attack"},
        {"send_self_stat", [](Net& n) { n.send_self_stat(1, 2, 3, 4); }, "_srv_pstat", "", "_cl_pstat"},
        {"send_node_hit", [&](Net& n) { n.send_node_hit(t); }, "_srv_node_hit", "_srv_node_hit", ""},
        {"node_set", [&](Net& n) { n.node_set(t, 3); }, "", "", "_cl_node"},
        {"node_remove", [&](Net& n) { n.node_remove(t); }, "", "", "_cl_node"},
        {"node_spawn", [&](Net& n) { n.node_spawn(Json{{"c", Json::array({1, 2})}}); }, "", "", "_cl_node"},
        {"send_guild_chat", [](Net& n) { n.send_guild_chat("hai"); }, "", "_srv_gchat", ""},
        {"mon_hit", [](Net& n) { n.mon_hit(5, 2.5, Json::array({Json::array({6, 1.0})})); }, "", "_srv_mon_hit", ""},
        {"send_skill", [](Net& n) { n.send_skill("slash"); }, "", "_srv_skill", ""},
        {"send_potion", [](Net& n) { n.send_potion(12); }, "", "_srv_potion", ""},
    };
    for (const Case& c : cases) {
        at_host.clear();
        at_lan.clear();
        fake->calls.clear();
        c.op(lan);
        c.op(online);
        c.op(host);
        c.op(server);  // the dedicated server sends none of these itself
        // A reliable fence after each: whatever the operation sent arrives before it.
        lan.send_to_authority("_srv_chat", Json::array({"fence"}));
        online.send_to_authority("_srv_chat", Json::array({"fence"}));
        host.send_rpc(lan.my_id(), "_cl_notice", Json::array({"fence"}));
        ASSERT_TRUE(pump({step(host), step(lan), step(server), step(online)}, [&] {
            return !at_host.empty() && at_host.back() == "_srv_chat" && !at_lan.empty() && at_lan.back() == "_cl_notice" &&
                   !fake->calls.empty() && fake->calls.back().second == "_srv_chat";
        })) << c.what;
        at_host.pop_back();
        at_lan.pop_back();
        fake->calls.pop_back();
        const auto one = [](const char* want) { return *want ? std::vector<std::string>{want} : std::vector<std::string>{}; };
        EXPECT_EQ(at_host, one(c.lan_client)) << c.what;
        std::vector<std::string> at_server;
        for (auto& [peer, name] : fake->calls) at_server.push_back(name);
        EXPECT_EQ(at_server, one(c.online)) << c.what;
        EXPECT_EQ(at_lan, one(c.lan_host)) << c.what;
    }
    EXPECT_EQ(lan_pos, Json::array({1, Json::array({4, 9}), "left", true}));
    EXPECT_EQ(host.players.at(1)["tile"], Json::array({4, 9}));
    EXPECT_EQ(host.players.at(1)["dir"], "left");
}

TEST(Operations, NothingLeavesAClientThatIsNotInAGame) {
    Net host;
    ASSERT_EQ(host.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    int heard = 0;
    host.set_rpc_handler("_srv_hello", [&](int, const Json&) {});  // never welcomes
    host.set_rpc_handler("_srv_pos", [&](int, const Json&) { ++heard; });
    Net c;
    std::string result = "none";
    c.join_result.connect([&](bool, std::string msg) { result = msg; });
    c.join(Json{{"name", "A"}}, "127.0.0.1", host.hosted_port);
    ASSERT_TRUE(pump({step(host), step(c)}, [&] { return c.is_connected(1); }));
    EXPECT_FALSE(c.in_game());
    c.send_pos(Tile{1, 1}, "up", false);
    pump({step(host), step(c)}, [] { return false; }, 0.2);
    EXPECT_EQ(heard, 0);
    // Connected but never welcomed: the join ends 6 s after it began.
    c.poll(Net::JOIN_TIMEOUT);
    EXPECT_EQ(result, "Waktu habis: server tidak menjawab.");
    EXPECT_TRUE(c.is_offline());
}

}  // namespace
}  // namespace tavri::test
