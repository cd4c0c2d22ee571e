// The dedicated server under floods on loopback: peers that never log in keep to
// their own share of the slots, a few per address; a peer cannot make the server
// hold more than one largest message; one frame handles a bounded share of what
// waits; and a player from another address still gets in.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "flood_peers.hpp"
#include "net/rpc_codec.hpp"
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
    const size_t encoded = RpcCodec::encode(*save, Json::array({record, false})).size();
    record["bag"] = std::string(200 * 1024 + (Net::MAX_MESSAGE_TO_AUTHORITY - encoded), 'b');
    ASSERT_EQ(RpcCodec::encode(*save, Json::array({record, false})).size(), Net::MAX_MESSAGE_TO_AUTHORITY);
    ASSERT_TRUE(c.send_to_authority("_srv_save", Json::array({record, false})));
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

}  // namespace
}  // namespace tavri::test
