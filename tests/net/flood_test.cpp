// The dedicated server under floods on loopback: peers that never log in keep to
// their own share of the slots, a few per address; a peer cannot make the server
// hold more than one largest message; one frame handles a bounded share of what
// waits; and a player from another address still gets in.
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <thread>

#include "engine/core/scoped_connection.hpp"
#include "flood_peers.hpp"
#include "net/rpc_codec.hpp"
#include "net/wire_kind.hpp"
#include "net_harness.hpp"

namespace tavri::test {
namespace {

struct Flood : FakeServerTest {
    int port() const { return server.hosted_port; }

    // Logs `c` in from 127.0.0.1 while `flood` keeps running.
    Outcome login_during(Net& c, std::vector<std::function<void(double)>> flood) {
        Outcome out;
        auto conn = watch(c.online_result, out);
        c.connect_online("127.0.0.1", port(), "rana", "good");
        flood.push_back(step(server));
        flood.push_back(step(c));
        pump(flood, [&] { return out.done; }, 5);
        conn.disconnect();
        return out;
    }
};

TEST_F(Flood, HalfOpenAndSilentPeersFromOneAddressLeaveRoomForALoginFromAnother) {
    // 300 of each: far more than the whole server has slots (4 players here).
    HalfOpenFlood half("127.0.0.2", port(), 300);
    SilentFlood silent("127.0.0.3", port(), 300);
    auto keep_silent = [&](double dt) { silent.service(dt); };
    half.burst();
    ASSERT_TRUE(pump({step(server), keep_silent}, [&] {
        return silent.connected() == Net::PENDING_PER_ADDRESS && server.traffic().refused_connects >= 296;
    })) << silent.connected() << " " << server.traffic().refused_connects;

    Net c;
    const Outcome out = login_during(c, {keep_silent, [&](double) { half.burst(); }});
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(out.ok) << out.msg;
    EXPECT_LE(silent.most_connected(), Net::PENDING_PER_ADDRESS);

    // Peers that never begin their handshake are dropped, and those that come back
    // still get no more than their address's share.
    server.poll(Net::HANDSHAKE_START_TIMEOUT);
    ASSERT_TRUE(pump({step(server), keep_silent}, [&] { return silent.dropped() >= Net::PENDING_PER_ADDRESS; }));
    EXPECT_GE(server.traffic().dropped_pending, static_cast<uint64_t>(Net::PENDING_PER_ADDRESS));
    ASSERT_TRUE(pump({step(server), keep_silent}, [&] { return silent.connected() == Net::PENDING_PER_ADDRESS; }));
    EXPECT_LE(silent.most_connected(), Net::PENDING_PER_ADDRESS);
    EXPECT_TRUE(server.is_connected(c.my_id()));  // the admitted player was never touched
}

TEST_F(Flood, ThirtyTwoPlayersBehindOneAddressLogInTogether) {
    // A school or a phone network: many players, one public address, all at once.
    constexpr int PLAYERS = 32;
    static_assert(PLAYERS <= Net::PENDING_PER_ADDRESS && Net::PENDING_PER_ADDRESS < Net::SERVER_PENDING_PEERS);
    std::vector<std::unique_ptr<Net>> players;
    std::vector<Outcome> outs(PLAYERS);
    std::vector<engine::ScopedConnection> conns;
    std::vector<std::function<void(double)>> steps{step(server)};
    for (int i = 0; i < PLAYERS; ++i) {
        players.push_back(std::make_unique<Net>());
        players.back()->source_ip = "127.0.6.1";
        conns.emplace_back(watch(players.back()->online_result, outs[i]));
        steps.push_back(step(*players.back()));
    }
    for (auto& p : players) p->connect_online("127.0.0.1", port(), "rana", "good");
    ASSERT_TRUE(pump(steps, [&] {
        for (const Outcome& o : outs)
            if (!o.done) return false;
        return true;
    }, 20));
    for (int i = 0; i < PLAYERS; ++i) EXPECT_TRUE(outs[i].ok) << i << ": " << outs[i].msg;
    EXPECT_EQ(server.traffic().refused_connects, 0u);
}

TEST_F(Flood, FirstFragmentsCannotMakeThePeerHoldMoreThanOneLargestMessage) {
    FragmentFlood frag("127.0.0.4", port());
    auto frag_step = [&](double dt) { frag.service(dt); };
    ASSERT_TRUE(pump({step(server), frag_step}, [&] { return frag.connected(); }));
    // 200 packets of the largest size the server takes: 13 MB promised, 200 KB sent.
    frag.send_first_fragments(200, Net::SERVER_MAX_PACKET);
    size_t last = 0;
    int same = 0;
    ASSERT_TRUE(pump({step(server), frag_step}, [&] {
        const size_t w = server.waiting_bytes();
        same = w > 0 && w == last ? same + 1 : 0;
        last = w;
        return same >= 100;
    }, 3));
    EXPECT_LE(server.waiting_bytes(), Net::SERVER_MAX_WAITING + Net::SERVER_MAX_PACKET);

    // The largest message a client may send still arrives whole from a player.
    Net c;
    ASSERT_TRUE(login_during(c, {frag_step}).ok);
    const RpcProcedure* save = RpcCatalogue::find("_srv_save");
    Json record{{"bag", std::string(200 * 1024, 'b')}};
    const size_t encoded = RpcCodec::encode(*save, Json::array({record, false, 0})).size();
    record["bag"] = std::string(200 * 1024 + (Net::MAX_MESSAGE_TO_AUTHORITY - encoded), 'b');
    ASSERT_EQ(RpcCodec::encode(*save, Json::array({record, false, 0})).size(), Net::MAX_MESSAGE_TO_AUTHORITY);
    ASSERT_TRUE(c.send_to_authority("_srv_save", Json::array({record, false, 0})));
    ASSERT_TRUE(pump({step(server), step(c), frag_step}, [&] { return !fake->calls.empty(); }));
    EXPECT_EQ(fake->calls[0].second, "_srv_save");

    // The stalled peer never began a handshake: it goes, and what it held with it.
    server.poll(Net::HANDSHAKE_START_TIMEOUT);
    ASSERT_TRUE(pump({step(server), step(c), frag_step}, [&] { return frag.dropped(); }));
    EXPECT_LT(server.waiting_bytes(), Net::SERVER_MAX_PACKET);
}

TEST_F(Flood, OneFrameHandlesABoundedShareOfTheWaitingEvents) {
    RawClient raw(port());
    ASSERT_TRUE(pump({step(server), [&](double dt) { raw.service(dt); }}, [&] { return raw.connected(); }));
    const int sent = 3 * Net::SERVER_EVENTS_PER_FRAME;
    raw.send_packets(std::string(1, '\x7f'), sent);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all of it on the server's socket
    const uint64_t before = server.traffic().packets_in;
    server.poll(0);
    EXPECT_LE(server.traffic().packets_in - before, static_cast<uint64_t>(Net::SERVER_EVENTS_PER_FRAME));
    ASSERT_TRUE(pump({step(server)}, [&] { return server.traffic().packets_in - before >= static_cast<uint64_t>(sent); }));
}

// Thousands of players' datagrams fill the socket's buffer within a frame: once the wait has
// handed out its share of events it goes on reading the socket, the events left in the
// transport's queue for the next frame.
TEST_F(Flood, AWaitPastItsShareOfEventsStillReadsTheSocket) {
    RawClient raw(port());
    ASSERT_TRUE(pump({step(server), [&](double dt) { raw.service(dt); }}, [&] { return raw.connected(); }));
    const auto readable = [fd = server.socket_fd()] {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    };
    const int first = 3 * Net::SERVER_EVENTS_PER_FRAME, later = 64;
    raw.send_packets(std::string(1, '\x7f'), first);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t before = server.traffic().packets_in;
    server.poll(0);  // reads them all, hands out a frame's share
    raw.send_packets(std::string(1, '\x7f'), later);
    ASSERT_TRUE(pump({}, readable));
    // The wait hands out the next share from the queue, which is all it reads for; what came
    // meanwhile is read all the same.
    server.wait(0.05);
    EXPECT_FALSE(readable());
    EXPECT_LE(server.traffic().packets_in - before, static_cast<uint64_t>(2 * Net::SERVER_EVENTS_PER_FRAME));
    ASSERT_TRUE(pump({step(server)}, [&] { return server.traffic().packets_in - before >= static_cast<uint64_t>(first + later); }));
}

TEST_F(Flood, OneFrameStartsABoundedShareOfTheHandshakesInAllAndPerAddress) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 10; ++i) clients.push_back(std::make_unique<RawClient>(port(), "127.0.1." + std::to_string(i + 1)));
    const size_t crowd = clients.size();
    for (int i = 0; i < Net::PENDING_PER_ADDRESS; ++i) clients.push_back(std::make_unique<RawClient>(port(), "127.0.2.1"));
    auto serve_clients = [&](double dt) {
        for (auto& c : clients) c->service(dt);
    };
    ASSERT_TRUE(pump({step(server), serve_clients}, [&] {
        for (auto& c : clients)
            if (!c->connected()) return false;
        return true;
    }));
    for (auto& c : clients) c->start_tls(data->cert_path());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // every first flight on the server's socket
    server.poll(0);                                              // reads them all, starts a share
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the workers are done with that share
    server.poll(0);                                              // sends its answers
    pump({serve_clients}, [] { return false; }, 0.1);  // the answers arrive
    int answered = 0, same_address = 0;
    for (size_t i = 0; i < clients.size(); ++i) {
        if (clients[i]->tls_packets == 0) continue;
        ++answered;
        if (i >= crowd) ++same_address;
    }
    EXPECT_GT(answered, 0);
    EXPECT_LE(answered, Net::HANDSHAKES_PER_FRAME);
    EXPECT_LE(same_address, Net::HANDSHAKES_PER_ADDRESS);
    // The rest follow in later frames.
    ASSERT_TRUE(pump({step(server), serve_clients}, [&] {
        for (auto& c : clients)
            if (!c->secure()) return false;
        return true;
    }));
}

TEST_F(Flood, OneFrameHandlesABoundedShareOfTheLoginsInAllAndPerAddress) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 6; ++i) clients.push_back(std::make_unique<RawClient>(port(), "127.0.3." + std::to_string(i + 1)));
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<RawClient>(port(), "127.0.4.1"));
    auto serve_clients = [&](double dt) {
        for (auto& c : clients) c->service(dt);
    };
    auto all = [&](auto pred) {
        return [&clients, pred] {
            for (auto& c : clients)
                if (!pred(*c)) return false;
            return true;
        };
    };
    ASSERT_TRUE(pump({step(server), serve_clients}, all([](RawClient& c) { return c.connected(); })));
    for (auto& c : clients) c->start_tls(data->cert_path());
    ASSERT_TRUE(pump({step(server), serve_clients}, all([](RawClient& c) { return c.secure(); })));
    pump({step(server), serve_clients}, [] { return false; }, 0.1);  // the last flights are read
    int crowded = 0;
    fake->on_auth = [&](int peer) { crowded += server.peer_ip(peer) == "127.0.4.1"; };
    for (auto& c : clients)
        c->send_secure(std::string(1, static_cast<char>(wire::LOGIN_REQUEST)) + R"({"v":1,"user":"x","pass":"good"})");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.poll(0);
    EXPECT_GT(fake->requests.size(), 0u);
    EXPECT_LE(fake->requests.size(), static_cast<size_t>(Net::LOGINS_PER_FRAME));
    EXPECT_LE(crowded, Net::LOGINS_PER_ADDRESS);
    ASSERT_TRUE(pump({step(server), serve_clients}, [&] { return fake->requests.size() == clients.size(); }));
    EXPECT_TRUE(all([](RawClient& c) { return !c.messages.empty(); })());
}

TEST_F(Flood, ALoginFromAnotherAddressGetsInDuringAHandshakeFlood) {
    std::vector<std::unique_ptr<HandshakeFlood>> floods;
    for (int i = 0; i < 3; ++i)
        floods.push_back(std::make_unique<HandshakeFlood>("127.0.5." + std::to_string(i + 1), port(), 8, data->cert_path()));
    auto flood = [&](double dt) {
        for (auto& f : floods) f->service(dt);
    };
    auto handshakes = [&] {
        int n = 0;
        for (auto& f : floods) n += f->handshakes();
        return n;
    };
    ASSERT_TRUE(pump({step(server), flood}, [&] { return handshakes() >= 30; }, 10));
    Net c;
    const Outcome out = login_during(c, {flood});
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(out.ok) << out.msg;
}

}  // namespace
}  // namespace tavri::test
