// What each sending operation puts on the wire in each mode.
#include <gtest/gtest.h>

#include "net_harness.hpp"

namespace tavri::test {
namespace {

// Four Nets run in two pairs: a LAN client with its host, and an online client with a dedicated
// server. Each row's operation runs on all four, and what arrives is compared per receiver, so one
// table covers every mode.
TEST(Operations, EachModeSendsWhatItShould) {
    Net host, lan;
    ASSERT_EQ(host.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    bool joined = false;
    lan.join_result.connect([&](bool ok, std::string) { joined = ok; });
    // The host was started with port 0, so the port to join is read back from hosted_port.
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

    // Record every procedure the host, the LAN client and the server receive.
    std::vector<std::string> at_host, at_lan, at_server;
    Json lan_pos;
    host.heard = [&](int, const RpcProcedure& p, const Json&) { at_host.emplace_back(p.name); };
    server.heard = [&](int, const RpcProcedure& p, const Json&) { at_server.emplace_back(p.name); };
    lan.heard = [&](int, const RpcProcedure& p, const Json& a) {
        at_lan.emplace_back(p.name);
        // Kept outside the list of names, because at_lan is cleared for every row while these
        // arguments are checked only after the loop.
        if (p.name == "_cl_pos") lan_pos = a;
    };

    // One row per operation. A receiver's column names the single procedure it should get, so an
    // extra or repeated message fails the row too.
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
        // Emptied before the operations run, so that a row is judged only on its own messages.
        at_host.clear();
        at_lan.clear();
        at_server.clear();
        c.op(lan);
        c.op(online);
        c.op(host);
        c.op(server);  // the dedicated server sends none of these itself
        // A reliable fence after each: whatever the operation sent arrives before it.
        lan.send_to_authority("_srv_chat", Json::array({"fence"}));
        // Without a fence, an operation that should send nothing would look the same as one whose
        // message is still on its way.
        online.send_to_authority("_srv_chat", Json::array({"fence"}));
        host.send_rpc(lan.my_id(), "_cl_notice", Json::array({"fence"}));
        // Each list must end with its fence before it is compared. The empty() tests come first
        // because back() on an empty vector is undefined.
        ASSERT_TRUE(pump({step(host), step(lan), step(server), step(online)}, [&] {
            return !at_host.empty() && at_host.back() == "_srv_chat" && !at_lan.empty() && at_lan.back() == "_cl_notice" &&
                   !at_server.empty() && at_server.back() == "_srv_chat";
        })) << c.what;
        // Takes the fence off, leaving only what the operation itself caused.
        at_host.pop_back();
        at_lan.pop_back();
        at_server.pop_back();
        // Turns a column into the expected list: for send_self_stat the host should hold
        // {"_srv_pstat"}, the server {} and the LAN client {"_cl_pstat"}.
        const auto one = [](const char* want) { return *want ? std::vector<std::string>{want} : std::vector<std::string>{}; };
        EXPECT_EQ(at_host, one(c.lan_client)) << c.what;
        EXPECT_EQ(at_server, one(c.online)) << c.what;
        EXPECT_EQ(at_lan, one(c.lan_host)) << c.what;
    }
    // The leading 1 is the host's own id, followed by the tile, direction and flag given to
    // send_pos.
    EXPECT_EQ(lan_pos, Json::array({1, Json::array({4, 9}), "left", true}));
    // send_pos also updates the sender's own record on the host, not just the wire.
    EXPECT_EQ(host.players.at(1)["tile"], Json::array({4, 9}));
    EXPECT_EQ(host.players.at(1)["dir"], "left");
}

// Covers the gap between being connected and being in the game: a position sent there must not
// reach the host, and the join must still end with a reported failure.
TEST(Operations, NothingLeavesAClientThatIsNotInAGame) {
    Net host;
    ASSERT_EQ(host.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    int heard = 0;
    host.heard = [&](int, const RpcProcedure& p, const Json&) { heard += p.name == "_srv_pos"; };
    Net c;
    // A starting value that differs from the expected message, so a join_result that never fires
    // is noticed.
    std::string result = "none";
    c.join_result.connect([&](bool, std::string msg) { result = msg; });
    c.join(Json{{"name", "A"}}, "127.0.0.1", host.hosted_port);
    // Admitted, its greeting sent, but the host has not answered it yet.
    ASSERT_TRUE(pump({step(host), step(c)}, [&] { return c.is_connected(1); }));
    // The transport already counts peer 1 as connected here, so this shows that in_game needs more
    // than a connection.
    EXPECT_FALSE(c.in_game());
    c.send_pos(Tile{1, 1}, "up", false);
    // Never welcomed: the join ends 6 s after it began.
    c.poll(Net::JOIN_TIMEOUT);
    // The condition is never true, so this runs to its 0.2 limit and the result is ignored. It
    // gives a stray _srv_pos time to reach the host before the count is checked.
    pump({step(host)}, [] { return false; }, 0.2);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(result, "Waktu habis: server tidak menjawab.");
    EXPECT_TRUE(c.is_offline());
}

}  // namespace
}  // namespace tavri::test
