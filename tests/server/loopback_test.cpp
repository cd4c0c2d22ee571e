// The real server core behind the real transport: a client registers, creates a
// character, lists and plays it over TLS on loopback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"
#include "server/net_server_link.hpp"
#include "server/server_core.hpp"
#include "server_fixture.hpp"
#include "support/pump.hpp"

namespace tavri::test {
namespace {

namespace fs = std::filesystem;

// Runs both ends with real time until done() holds; false after `seconds`.
bool pump(Net& a, Net& b, const std::function<bool()>& done, double seconds = 10.0) {
    return test::pump({[&a](double dt) { a.poll(dt); }, [&b](double dt) { b.poll(dt); }}, done, seconds);
}

class LoopbackTest : public LoopbackFolderTest {
protected:
    // The real server core on an ephemeral port, its certificate pinned; null when it cannot start.
    ServerCore* start_pinned(Net& server) {
        NetServerLink::install(server);
        if (server.start_server(test_config(Json{{"port", 0}, {"max_players", 8}})) != Net::Error::ok) return nullptr;
        pin_server_cert();
        return dynamic_cast<ServerCore*>(server.srv());
    }
    struct Outcome {
        bool done = false, ok = false;
        std::string msg;
    };
};

TEST_F(LoopbackTest, RegisterCreateListPlayAndRefuseAWrongPassword) {
    Net server;
    ServerCore* core = start_pinned(server);
    ASSERT_NE(core, nullptr);

    Net client;
    Outcome login;
    client.online_result.connect([&](bool ok, std::string msg) { login = {true, ok, msg}; });
    client.connect_online("127.0.0.1", server.hosted_port, " Penguji ", "geheim123", true);
    ASSERT_TRUE(pump(server, client, [&] { return login.done; }));
    ASSERT_TRUE(login.ok) << login.msg;
    EXPECT_EQ(client.session().account["user"], "penguji");

    Json chars;
    client.session().chars_changed.connect([&](Json list) { chars = list; });
    client.send_to_authority("_srv_char_create", Json::array({"Uji Coba", Json{{"vocation", "wizard"}}}));
    ASSERT_TRUE(pump(server, client, [&] { return chars.is_array(); }));
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0]["name"], "Uji Coba");

    Outcome play;
    client.session().play_result.connect([&](bool ok, std::string msg) { play = {true, ok, msg}; });
    client.send_to_authority("_srv_play", Json::array({"Uji Coba"}));
    ASSERT_TRUE(pump(server, client, [&] { return play.done; }));
    EXPECT_TRUE(play.ok) << play.msg;
    EXPECT_EQ(core->online_chars.count("uji coba"), 1u);

    Json acc = *engine::load_json_file(engine::user_path("server/accounts/penguji.json"));
    EXPECT_EQ(acc["chars"], Json::array({"Uji Coba"}));
    EXPECT_EQ(acc["iter"], 1000);
    EXPECT_EQ(acc["last_ip"], "127.0.0.1");
    Json rec = *engine::load_json_file(engine::user_path("server/chars/uji coba.json"));
    EXPECT_EQ(rec["owner"], "penguji");
    EXPECT_EQ(rec["vocation"], "wizard");
    for (const char* k : {"name", "created", "gender", "look", "save"}) EXPECT_TRUE(rec.contains(k)) << k;

    client.stop();
    ASSERT_TRUE(pump(server, client, [&] { return core->sessions.empty(); }, 70.0));
    EXPECT_TRUE(core->online_users.empty());
    EXPECT_TRUE(core->online_chars.empty());

    Net intruder;
    Outcome refused;
    intruder.online_result.connect([&](bool ok, std::string msg) { refused = {true, ok, msg}; });
    intruder.connect_online("127.0.0.1", server.hosted_port, "penguji", "salah-sekali", false);
    ASSERT_TRUE(pump(server, intruder, [&] { return refused.done; }));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.msg, "Nama akun atau password salah.");
    EXPECT_TRUE(core->sessions.empty());

    // The load line reads the transport's own counters, a period's share at a time.
    ASSERT_TRUE(core->load_sources.take_net);
    pump(server, intruder, [] { return false; }, 0.25);  // a few ticks of the server's 0.1 s
    const ServerCore::LoadCounters period = core->load_sources.take_net();
    EXPECT_GT(period.packets_in, 0);
    EXPECT_GT(period.ticks, 0);
    const ServerCore::LoadCounters next = core->load_sources.take_net();
    EXPECT_EQ(next.packets_in, 0);
    EXPECT_EQ(next.ticks, 0);
    server.stop();
}

// What the dedicated program does once a stop signal ends its loop: stopping the
// listener with a player still in the world writes that player's newer save.
TEST_F(LoopbackTest, StoppingTheServerWritesTheSaveOfAPlayerStillOnline) {
    Net server;
    ServerCore* core = start_pinned(server);
    ASSERT_NE(core, nullptr);

    Net client;
    Outcome login, play;
    Json chars;
    client.online_result.connect([&](bool ok, std::string msg) { login = {true, ok, msg}; });
    client.session().chars_changed.connect([&](Json list) { chars = list; });
    client.session().play_result.connect([&](bool ok, std::string msg) { play = {true, ok, msg}; });
    client.connect_online("127.0.0.1", server.hosted_port, "tetap", "geheim123", true);
    ASSERT_TRUE(pump(server, client, [&] { return login.done; }));
    ASSERT_TRUE(login.ok) << login.msg;
    client.send_to_authority("_srv_char_create", Json::array({"Masih Main", Json::object()}));
    ASSERT_TRUE(pump(server, client, [&] { return chars.is_array() && !chars.empty(); }));
    client.send_to_authority("_srv_play", Json::array({"Masih Main"}));
    ASSERT_TRUE(pump(server, client, [&] { return play.done; }));
    ASSERT_TRUE(play.ok) << play.msg;

    ASSERT_EQ(core->sessions.size(), 1u);
    PlayerSession& s = core->sessions.begin()->second;
    s.character.save["gold"] = 4321;  // accepted moments ago, long before the next flush pass
    s.disk.dirty = true;
    s.disk.t = core->nowf();

    server.stop();
    EXPECT_EQ(server.srv(), nullptr);
    Json rec = engine::load_json_object(engine::user_path("server/chars/masih main.json"));
    EXPECT_EQ(engine::json_int(engine::json_object(rec, "save"), "gold", -1), 4321);
    client.stop();
}

}  // namespace
}  // namespace tavri::test
