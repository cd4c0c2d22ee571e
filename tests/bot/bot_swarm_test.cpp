// Load bots against the real server core: two of them enter, walk, chat and see each
// other, each on a thread of its own, and leave with confirmed final saves; a third finds
// the world full and the report says so.
#include <gtest/gtest.h>

#include "bot/bot_swarm.hpp"
#include "net/net.hpp"
#include "server/net_server_link.hpp"
#include "server/server_fixture.hpp"

namespace tavri::test {
namespace {

class BotSwarmTest : public LoopbackFolderTest {};

TEST_F(BotSwarmTest, TwoBotsOnTheDedicatedServerSeeEachOtherHearEachOtherAndHaveTheirFinalSavesStored) {
    Net server;
    NetServerLink::install(server);
    ASSERT_EQ(server.start_server(test_config(Json{{"port", 0}, {"max_players", 2}})), Net::Error::ok);
    pin_server_cert();

    BotSwarm::Settings s;
    s.bots = 3;
    s.threads = 3;
    s.logins_in_flight = 1;  // one at a time: the first two in, the third finds the world full
    s.seconds = 2.5;
    s.login_limit = 20;
    s.bot.port = server.hosted_port;
    s.bot.user = "muat";
    s.bot.password = "geheim123";
    s.bot.name = "Muat";
    s.bot.spread = 4;  // side by side near the start
    s.bot.roam = 3;
    s.bot.chat_every = 1.0;
    s.settle = 1.0;
    s.chat_grace = 0.2;  // loopback
    s.final_saves = true;
    s.beside = [&server](double dt) { server.poll(dt); };
    BotSwarm swarm(s);
    std::string why;
    ASSERT_TRUE(swarm.ready(&why)) << why;
    const Json r = swarm.run();
    ASSERT_EQ(r["playing"], 2) << r.dump();
    EXPECT_EQ(r["threads"], 3);
    ASSERT_EQ(r["not_in"].size(), 1u) << r.dump();
    const std::string full = "login: World penuh (2/2 pemain).\nCoba lagi beberapa saat lagi.";
    EXPECT_EQ(r["not_in"][0]["why"], full);
    EXPECT_EQ(r["not_in_by_reason"], (Json{{full, 1}}));
    for (const Json& b : r["per_bot"]) {
        if (b["phase"] != "playing") continue;
        EXPECT_EQ(b["others_seen"], 1) << b.dump();
        EXPECT_GT(b["steps_back"].get<int64_t>(), 0) << b.dump();  // its own steps came back in batches
        EXPECT_GT(b["batches"].get<int64_t>(), 0);
        EXPECT_EQ(b["corrections"], 0) << b.dump();
        EXPECT_GT(b["bytes_in_per_s"].get<double>(), 0.0);
        EXPECT_EQ(b["steps_unanswered"], 0) << b.dump();
        EXPECT_EQ(b["final_save"], "stored");
    }
    // At the end each sees the other where it stands, heard its lines, and had its final
    // save confirmed.
    const Json& checks = r["checks"];
    EXPECT_EQ(checks["positions"]["pairs"], 2) << checks.dump();
    EXPECT_TRUE(checks["positions"]["agree"]) << checks.dump();
    EXPECT_GT(checks["chat"]["due"].get<int64_t>(), 0) << checks.dump();
    EXPECT_TRUE(checks["chat"]["delivered"]) << checks.dump();
    EXPECT_EQ(checks["final_saves"]["stored"], 2) << checks.dump();
    EXPECT_EQ(server.players.size(), 2u);
    server.stop();
}

}  // namespace
}  // namespace tavri::test
