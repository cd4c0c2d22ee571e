// The dedicated server's output to many peers at once, encrypted on the main loop alone or
// shared out over several threads: every peer reads what was sent to it, in the order sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net_harness.hpp"

namespace tavri::test {
namespace {

struct ManyPeers : ::testing::TestWithParam<unsigned> {};

TEST_P(ManyPeers, EachPeerReadsItsMessagesInTheOrderSent) {
    // Enough peers that a frame's output is shared out over several threads.
    constexpr int PEERS = 3 * static_cast<int>(Net::SEAL_GRAIN);
    Net server;
    server.set_seal_threads(GetParam());
    server.set_server_factory([](Net&, const Json&) { return std::make_unique<FakeServer>(); });
    ASSERT_EQ(server.start_server(Json{{"port", 0}, {"max_players", PEERS}}), Net::Error::ok);
    ScopedDataDir data(server_cert_pem());

    std::vector<std::unique_ptr<Net>> peers;
    std::vector<std::vector<std::string>> got(PEERS), sent(PEERS);
    int logged_in = 0;
    std::vector<std::function<void(double)>> steps{step(server)};
    for (int i = 0; i < PEERS; ++i) {
        auto c = std::make_unique<Net>();
        c->source_ip = "127.0.7." + std::to_string(i + 1);  // one address each: no per-address turn to wait for
        c->heard = [&got, i](int, const RpcProcedure& p, const Json& args) {
            if (p.name == std::string_view("_cl_notice")) got[i].push_back(args[0].get<std::string>());
        };
        c->online_result.connect([&logged_in](bool ok, std::string) { logged_in += ok; });
        c->connect_online("127.0.0.1", server.hosted_port, "u" + std::to_string(i), "good");
        steps.push_back(step(*c));
        peers.push_back(std::move(c));
    }
    ASSERT_TRUE(pump(steps, [&] { return logged_in == PEERS; }, 60));

    // Rounds frame after frame while the peers read nothing. The large message of the second
    // round fills a peer's transport window, so the rounds after it wait their turn.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < PEERS; ++i) {
            for (int j = 0; j < 5; ++j) {
                const size_t filler = round == 1 && j == 2 ? 100000 : static_cast<size_t>(i * 37 + j * 11) % 300;
                std::string text = "r" + std::to_string(round) + " p" + std::to_string(i) + " m" + std::to_string(j) +
                                   " " + std::string(filler, static_cast<char>('a' + (i + j) % 26));
                ASSERT_TRUE(server.send_rpc(peers[i]->my_id(), "_cl_notice", Json::array({text})));
                sent[i].push_back(std::move(text));
            }
        }
        server.poll(0);
    }
    ASSERT_TRUE(pump(steps, [&] {
        for (int i = 0; i < PEERS; ++i)
            if (got[i].size() < sent[i].size()) return false;
        return true;
    }, 60));
    for (int i = 0; i < PEERS; ++i) EXPECT_EQ(got[i], sent[i]) << "peer " << i;
    EXPECT_EQ(server.stats().total(), 0u);
}

// A tick's batches are added to thousands of links' waiting output on several threads at
// once: each peer still reads them between what was sent to it before the tick and after.
TEST_P(ManyPeers, EachPeerReadsItsBatchesBetweenWhatWasSentBeforeAndAfterTheTick) {
    constexpr int PEERS = 3 * static_cast<int>(Net::SEAL_GRAIN);
    Net server;
    server.set_seal_threads(GetParam());
    FakeServer* fake = nullptr;
    server.set_server_factory([&fake](Net&, const Json&) {
        auto f = std::make_unique<FakeServer>();
        f->world = true;
        fake = f.get();
        return f;
    });
    ASSERT_EQ(server.start_server(Json{{"port", 0}, {"max_players", PEERS}}), Net::Error::ok);
    ScopedDataDir data(server_cert_pem());

    std::vector<std::unique_ptr<Net>> peers;
    // Per peer: "n:" and a notice's text, or "b" for a batch.
    std::vector<std::vector<std::string>> got(PEERS);
    int logged_in = 0;
    std::vector<std::function<void(double)>> steps{step(server)};
    for (int i = 0; i < PEERS; ++i) {
        auto c = std::make_unique<Net>();
        c->source_ip = "127.0.8." + std::to_string(i + 1);
        c->heard = [&got, i](int, const RpcProcedure& p, const Json& args) {
            if (p.name == std::string_view("_cl_notice")) got[i].push_back("n:" + args[0].get<std::string>());
            if (p.name == std::string_view("_cl_batch")) got[i].push_back("b");
        };
        c->online_result.connect([&logged_in](bool ok, std::string) { logged_in += ok; });
        c->connect_online("127.0.0.1", server.hosted_port, "u" + std::to_string(i), "good");
        steps.push_back(step(*c));
        peers.push_back(std::move(c));
    }
    ASSERT_TRUE(pump(steps, [&] { return logged_in == PEERS; }, 60));
    for (auto& c : peers) c->enter_world();
    ASSERT_TRUE(pump(steps, [&] { return server.players.size() == static_cast<size_t>(PEERS); }, 20));
    ASSERT_NE(fake, nullptr);

    // While the steps come in the server polls with no time passing: a tick of its own there
    // would send the round's batches ahead of "before" (seen on slow sanitizer runs).
    std::vector<std::function<void(double)>> held = steps;
    held[0] = [&server](double) { server.poll(0); };
    constexpr int ROUNDS = 3;
    for (int round = 0; round < ROUNDS; ++round) {
        // Everyone takes a step on the same few tiles, so everyone is in everyone's batch.
        const size_t moves = fake->moves.size();
        for (int i = 0; i < PEERS; ++i) peers[i]->send_pos({10 + (i + round) % 4, 10}, "down", true);
        ASSERT_TRUE(pump(held, [&] { return fake->moves.size() >= moves + PEERS; }, 20));
        const std::string r = std::to_string(round);
        for (auto& c : peers) ASSERT_TRUE(server.send_rpc(c->my_id(), "_cl_notice", Json::array({"before " + r})));
        server.poll(Net::SERVER_TICK);  // a tick: its batches follow the notices
        for (auto& c : peers) ASSERT_TRUE(server.send_rpc(c->my_id(), "_cl_notice", Json::array({"after " + r})));
        server.poll(0);
    }
    const std::string last = "n:after " + std::to_string(ROUNDS - 1);
    ASSERT_TRUE(pump(steps, [&] {
        for (const auto& g : got)
            if (std::find(g.begin(), g.end(), last) == g.end()) return false;
        return true;
    }, 60));
    for (int i = 0; i < PEERS; ++i) {
        const std::vector<std::string>& g = got[i];
        for (int round = 0; round < ROUNDS; ++round) {
            const auto before = std::find(g.begin(), g.end(), "n:before " + std::to_string(round));
            const auto after = std::find(g.begin(), g.end(), "n:after " + std::to_string(round));
            ASSERT_TRUE(before != g.end() && after != g.end()) << "peer " << i << " round " << round;
            EXPECT_LT(before, after) << "peer " << i << " round " << round;
            EXPECT_NE(std::find(before, after, "b"), after) << "peer " << i << " got no batch in round " << round;
        }
    }
    EXPECT_EQ(server.stats().total(), 0u);
}

// Output beyond a peer's window waits on the server; a peer dropped while it waits must
// still read all of it, and the reason it was dropped last.
TEST(WindowBacklog, AKickedPeerReadsEverythingSentBeforeTheKickThenTheKick) {
    Net server;
    server.set_server_factory([](Net&, const Json&) { return std::make_unique<FakeServer>(); });
    ASSERT_EQ(server.start_server(Json{{"port", 0}, {"max_players", 2}}), Net::Error::ok);
    ScopedDataDir data(server_cert_pem());
    Net c;
    std::vector<std::string> got;
    c.heard = [&got](int, const RpcProcedure& p, const Json& args) {
        if (p.name == std::string_view("_cl_notice")) got.push_back(args[0].get<std::string>());
        if (p.name == std::string_view("_cl_kicked")) got.push_back("kicked: " + args[0].get<std::string>());
    };
    bool in = false;
    std::string closed;
    c.online_result.connect([&in](bool ok, std::string) { in = ok; });
    c.closed.connect([&closed](std::string why) { closed = why; });
    c.connect_online("127.0.0.1", server.hosted_port, "u", "good");
    ASSERT_TRUE(pump({step(server), step(c)}, [&] { return in; }, 20));

    // Several windows' worth over a few frames, the last of it sent with the kick.
    std::vector<std::string> sent;
    for (int frame = 0; frame < 4; ++frame) {
        for (int i = 0; i < 10; ++i) {
            sent.push_back("f" + std::to_string(frame) + " m" + std::to_string(i) + " " +
                           std::string(9000, static_cast<char>('a' + i)));
            ASSERT_TRUE(server.send_rpc(c.my_id(), "_cl_notice", Json::array({sent.back()})));
        }
        server.poll(0);
    }
    server.kick(c.my_id(), "Dikeluarkan.");
    sent.push_back("kicked: Dikeluarkan.");
    // The peer reads nothing until the server has dropped it: most of it is still waiting then.
    const auto drop_at = std::chrono::steady_clock::now() + std::chrono::duration<double>(2 * Net::KICK_DROP_DELAY);
    ASSERT_TRUE(pump({step(server)}, [&] { return std::chrono::steady_clock::now() > drop_at; }, 5));
    ASSERT_TRUE(pump({step(server), step(c)}, [&] { return !closed.empty(); }, 20));
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent) << "the messages changed or came out of order";
}

// A peer that acknowledges too slowly for what it is sent is dropped once the server holds
// more than SERVER_MAX_BEHIND for it, and leaves as any player does; a peer sent the same
// that keeps up plays on.
TEST(WindowBacklog, APeerFarBehindIsDroppedAndLeavesWhileOneKeepingUpPlaysOn) {
    using Clock = std::chrono::steady_clock;
    Net server;
    FakeServer* fake = nullptr;
    server.set_server_factory([&fake](Net&, const Json&) {
        auto f = std::make_unique<FakeServer>();
        fake = f.get();
        return f;
    });
    ASSERT_EQ(server.start_server(Json{{"port", 0}, {"max_players", 2}}), Net::Error::ok);
    ScopedDataDir data(server_cert_pem());
    Net fast, slow;
    fast.source_ip = "127.0.9.1";
    slow.source_ip = "127.0.9.2";
    size_t fast_read = 0;
    fast.heard = [&fast_read](int, const RpcProcedure& p, const Json&) {
        fast_read += p.name == std::string_view("_cl_notice");
    };
    int in = 0;
    fast.online_result.connect([&in](bool ok, std::string) { in += ok; });
    slow.online_result.connect([&in](bool ok, std::string) { in += ok; });
    fast.connect_online("127.0.0.1", server.hosted_port, "fast", "good");
    slow.connect_online("127.0.0.1", server.hosted_port, "slow", "good");
    ASSERT_TRUE(pump({step(server), step(fast), step(slow)}, [&] { return in == 2; }, 20));
    const int fast_id = fast.my_id(), slow_id = slow.my_id();

    // Both are sent 32 KB every 5 ms; the slow one reads (and so acknowledges) twice a second.
    const std::string chunk(32 * 1024, 'x');
    auto next_send = Clock::now(), slow_read = Clock::now();
    size_t sent = 0;
    const auto serve = [&](double dt) {
        if (Clock::now() >= next_send) {
            next_send += std::chrono::milliseconds(5);
            for (int id : {fast_id, slow_id}) server.send_rpc(id, "_cl_notice", Json::array({chunk}));
            ++sent;
        }
        server.poll(dt);
    };
    const auto slow_step = [&](double dt) {
        if (Clock::now() - slow_read < std::chrono::milliseconds(500)) return;
        slow_read = Clock::now();
        slow.poll(dt);
    };
    ASSERT_TRUE(pump({serve, step(fast), slow_step}, [&] { return !fake->left.empty(); }, 30));
    EXPECT_EQ(fake->left, std::vector<int>{slow_id});
    EXPECT_EQ(server.traffic().dropped_behind, 1u);
    // More went to each than the limit, and the one keeping up read most of it as it came.
    EXPECT_GT(sent * chunk.size(), Net::SERVER_MAX_BEHIND);
    EXPECT_TRUE(server.is_connected(fast_id));
    EXPECT_GT(fast_read, sent / 2);
    EXPECT_EQ(server.stats().total(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SealThreads, ManyPeers, ::testing::Values(1u, 4u),
                         [](const ::testing::TestParamInfo<unsigned>& p) { return std::to_string(p.param); });

}  // namespace
}  // namespace tavri::test
