// A LAN host and its clients over real transport on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/rpc_codec.hpp"
#include "net_harness.hpp"

namespace tavri::test {
namespace {

// A UDP port with a socket that never answers.
struct DeadPort {
    // Bound but never read: packets sent here vanish without an answer, so an attempt has to run
    // into its time limit.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    // Needs fd, so it must stay declared after it: members are initialised in the order of
    // declaration.
    int port = bind_loopback(fd);
    ~DeadPort() { close(fd); }
};

TEST(LanGame, GreetingWelcomesUniqueNamesAndRefusesOthers) {
    Net host;
    // Id 0 stands for a net that is off, 1 for the host; clients get 2 or more.
    EXPECT_EQ(host.my_id(), 0);
    ASSERT_EQ(host.host(Json{{"name", "Tuan Rumah"}}, 0), Net::Error::ok);
    EXPECT_EQ(host.my_id(), 1);
    EXPECT_EQ(host.mode(), "host");
    EXPECT_EQ(host.players.at(1)["tile"], Json::array({-999, -999}));

    struct Case {
        const char* name;
        bool ok;
        const char* msg;
    };
    // The rows run in order against one host, and welcomed clients stay online. "aNA" is refused
    // because the first row was trimmed to "Ana", and Budi shows that the host still welcomes
    // after three refusals.
    const Case cases[] = {
        {"  Ana ", true, ""},
        {"aNA", false, "Karakter \"aNA\" sudah online di server ini. Pakai karakter lain."},
        {"tuan rumah", false, "Karakter \"tuan rumah\" sudah online di server ini. Pakai karakter lain."},
        {"   ", false, "Nama karakter kosong."},
        {"Budi", true, ""},
    };
    std::vector<std::unique_ptr<Net>> clients;
    std::vector<int> ids;
    for (const Case& c : cases) {
        auto n = std::make_unique<Net>();
        Outcome out;
        watch(n->join_result, out);
        // The spaces around the address are trimmed before it is used.
        n->join(Json{{"name", c.name}}, " 127.0.0.1 ", host.hosted_port);
        ASSERT_TRUE(pump({step(host), step(*n)}, [&] { return out.done; })) << c.name;
        EXPECT_EQ(out.ok, c.ok) << c.name;
        EXPECT_EQ(out.msg, c.msg) << c.name;
        EXPECT_EQ(n->welcomed(), c.ok);
        EXPECT_EQ(n->mode(), c.ok ? "client" : "off");
        if (c.ok) {
            EXPECT_GE(n->my_id(), 2);
            ids.push_back(n->my_id());
            EXPECT_EQ(host.players.at(n->my_id())["dir"], "down");
        }
        // Kept alive, so that names from earlier rows are still taken when later rows try them.
        clients.push_back(std::move(n));
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // The host, Ana and Budi: the three refused clients leave no record behind.
    EXPECT_EQ(host.players.size(), 3u);

    // A second greeting under one's own name is welcomed again.
    Net& ana = *clients[0];
    Json welcome;
    ana.heard = [&](int caller, const RpcProcedure& p, const Json& args) {
        if (p.name != "_cl_welcome") return;
        EXPECT_EQ(caller, 1);
        welcome = args;
    };
    // Sent on the existing connection, as join() would begin a new one. The check for taken names
    // has to pass over the caller's own record, or Ana would be refused because of herself.
    ASSERT_TRUE(ana.send_to_authority("_srv_hello", Json::array({Json{{"name", "ANA"}}})));
    ASSERT_TRUE(pump({step(host), step(ana)}, [&] { return !welcome.is_null(); }));
    EXPECT_EQ(welcome, Json::array({true, ""}));

    // A client leaving is reported to the host and to the others.
    Net& budi = *clients[4];
    int left_on_host = 0, left_on_budi = 0;
    host.peer_left.connect([&](int id) { left_on_host = id; });
    budi.peer_left.connect([&](int id) { left_on_budi = id; });
    // Read before stop(), while the connection it belongs to still exists.
    const int ana_id = ana.my_id();
    ana.stop();
    // Ana is not polled again, so stop() alone must have told the host that she left.
    ASSERT_TRUE(pump({step(host), step(budi)}, [&] { return left_on_host && left_on_budi; }));
    EXPECT_EQ(left_on_host, ana_id);
    EXPECT_EQ(left_on_budi, ana_id);
    EXPECT_EQ(host.players.count(ana_id), 0u);

    // The host going away closes the welcomed client's game.
    std::string reason;
    budi.closed.connect([&](std::string r) { reason = std::move(r); });
    host.stop();
    ASSERT_TRUE(pump({step(budi)}, [&] { return !reason.empty(); }));
    EXPECT_EQ(reason, "Koneksi ke server terputus.");
    EXPECT_TRUE(budi.is_offline());
}

TEST(LanGame, HostOnABusyPortFailsAndStaysOff) {
    Net first, second;
    ASSERT_EQ(first.host(Json{{"name", "A"}}, 0), Net::Error::ok);
    // The first host still holds the port, and the failed attempt must leave neither a mode nor an
    // id behind.
    EXPECT_EQ(second.host(Json{{"name", "B"}}, first.hosted_port), Net::Error::already_in_use);
    EXPECT_EQ(second.mode(), "off");
    EXPECT_EQ(second.my_id(), 0);
}

TEST(LanGame, JoinTimeOutsBelongToTheirOwnAttempt) {
    DeadPort dead;
    Net n;
    Outcome lan, online;
    watch(n.join_result, lan);
    watch(n.online_result, online);

    n.join(Json{{"name", "A"}}, "127.0.0.1", dead.port);
    EXPECT_TRUE(n.joining());
    // poll() takes elapsed time as its argument, so time limits are tested without waiting for
    // them.
    n.poll(3.0);
    n.join(Json{{"name", "A"}}, "127.0.0.1", dead.port);  // the first attempt's timer must not end this one
    // This is 6.5 after the first join but 3.5 after the second. The poll below brings the second
    // to 6.1, where it has ended, so the limit is at most 6.1 and the first attempt's timer would
    // already have fired here.
    n.poll(3.5);
    EXPECT_FALSE(lan.done);
    n.poll(2.6);
    ASSERT_TRUE(lan.done);
    EXPECT_FALSE(lan.ok);
    EXPECT_EQ(lan.msg, "Waktu habis: server tidak menjawab.");
    EXPECT_EQ(n.mode(), "off");

    // A LAN join after a cancelled online attempt reports on join_result.
    lan = {};
    ScopedDataDir data("");
    n.connect_online("127.0.0.1", dead.port, "u", "p");
    n.poll(1.0);
    n.stop();
    n.join(Json{{"name", "A"}}, "127.0.0.1", dead.port);
    // One long step, far past the limit of the LAN join. The cancelled attempt must not report
    // even now, so online stays undone.
    n.poll(16.5);
    EXPECT_TRUE(lan.done);
    EXPECT_EQ(lan.msg, "Waktu habis: server tidak menjawab.");
    EXPECT_FALSE(online.done);
}

TEST(LanGame, UnusableAddressesFailAtOnce) {
    Net n;
    Outcome lan;
    watch(n.join_result, lan);
    for (const char* addr : {"", "   "}) {
        // The handler keeps writing to this same Outcome, so it is cleared to keep the last
        // round's result from passing for this one.
        lan = {};
        n.join(Json{{"name", "A"}}, addr, 7777);
        // There is no poll in between: the failure is reported from inside join() itself.
        EXPECT_TRUE(lan.done) << addr;
        EXPECT_EQ(lan.msg, "Alamat server tidak valid.") << addr;
        EXPECT_EQ(n.mode(), "off");
    }
}

TEST(LanGame, HostIgnoresClientProceduresAndBadPackets) {
    Net host, a;
    ASSERT_EQ(host.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    Outcome out;
    watch(a.join_result, out);
    a.join(Json{{"name", "A"}}, "127.0.0.1", host.hosted_port);
    ASSERT_TRUE(pump({step(host), step(a)}, [&] { return out.done; }));
    ASSERT_TRUE(out.ok);

    // Only the authority sends _cl_ procedures; a client cannot even encode one to it.
    EXPECT_FALSE(a.send_to_authority("_cl_notice", Json::array({"x"})));
    // A hand-made one reaches the host and is refused there.
    RawClient raw(host.hosted_port);
    ASSERT_TRUE(pump({step(host), [&](double dt) { raw.service(dt); }}, [&] { return raw.connected(); }));
    const RpcProcedure* notice = RpcCatalogue::find("_cl_notice");
    // RawClient sends bytes as they are, so the check that stopped the client above is not in the
    // way and the host must refuse by itself.
    raw.send_packet(RpcCodec::encode(*notice, Json::array({"hi"})));
    raw.send_packet(std::string("\x01\xff\x90", 3));  // no such procedure
    raw.send_packet(std::string("\x07garbage"));
    // Each of the three packets is counted under its own reason, in the order sent: wrong_side,
    // unknown, malformed.
    ASSERT_TRUE(pump({step(host), [&](double dt) { raw.service(dt); }},
                     [&] { return host.stats().wrong_side >= 1 && host.stats().unknown >= 1 && host.stats().malformed >= 1; }));
    // The host still serves its client.
    int pos_from = 0;
    host.peer_pos.connect([&](int caller, Tile, std::string, bool) { pos_from = caller; });
    ASSERT_TRUE(a.send_to_authority("_srv_pos", Json::array({Json::array({3, 4}), "up", true})));
    ASSERT_TRUE(pump({step(host), step(a)}, [&] { return pos_from != 0; }));
    // The arguments carry no id; the host takes the caller from the connection.
    EXPECT_EQ(pos_from, a.my_id());
}

}  // namespace
}  // namespace tavri::test
