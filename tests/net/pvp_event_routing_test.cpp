// PvP and land events in a LAN game: a host routes them at once, a client's go through
// the host to everyone else, to one player or to the host alone.
#include <gtest/gtest.h>

#include "net_harness.hpp"

namespace tavri::test {
namespace {

struct Heard {
    int from = 0;
    std::string kind;
    Json data;
};

std::vector<Heard>& listen(Net& n, std::vector<Heard>& out) {
    n.pvp_event.connect([&out](int from, const std::string& kind, const Json& data) { out.push_back({from, kind, data}); });
    return out;
}

TEST(PvpEventRouting, AHostAndItsClientsPassEventsToTheAddressedPlayers) {
    Net host;
    ASSERT_EQ(host.host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
    Net a, b;
    for (auto [n, name] : {std::pair{&a, "Ana"}, std::pair{&b, "Budi"}}) {
        Outcome out;
        auto c = watch(n->join_result, out);
        n->join(Json{{"name", name}}, "127.0.0.1", host.hosted_port);
        ASSERT_TRUE(pump({step(host), step(a), step(b)}, [&] { return out.done; }));
        ASSERT_TRUE(out.ok) << out.msg;
        c.disconnect();
    }
    std::vector<Heard> at_host, at_a, at_b;
    listen(host, at_host);
    listen(a, at_a);
    listen(b, at_b);
    auto settle = [&](size_t want_b, size_t want_host) {
        return pump({step(host), step(a), step(b)}, [&] { return at_b.size() >= want_b && at_host.size() >= want_host; });
    };

    // A client to everyone: the host and the other client hear it from the sender.
    a.send_pvp(0, "land", Json{{"id", 1}, {"owner", "Ana"}, {"until", 99}});
    ASSERT_TRUE(settle(1, 1));
    EXPECT_EQ(at_host[0].from, a.my_id());
    EXPECT_EQ(at_b[0].from, a.my_id());
    EXPECT_EQ(at_b[0].data["owner"], "Ana");

    // The host to one player; the host's own id delivers to itself.
    host.send_pvp(b.my_id(), "lands", Json{{"owners", Json::object()}});
    host.send_pvp(1, "note", Json::object());
    ASSERT_TRUE(settle(2, 2));
    EXPECT_EQ(at_b[1].kind, "lands");
    EXPECT_EQ(at_b[1].from, 1);
    EXPECT_EQ(at_host[1].kind, "note");
    EXPECT_EQ(at_host[1].from, 1);

    // A client to the host alone.
    b.send_pvp(1, "hit", Json{{"dmg", 3}});
    ASSERT_TRUE(settle(2, 3));
    EXPECT_EQ(at_host[2].from, b.my_id());
    // Nothing ever came back to the sender or reached a player it was not meant for.
    pump({step(host), step(a), step(b)}, [] { return false; }, 0.3);
    EXPECT_TRUE(at_a.empty());
    EXPECT_EQ(at_b.size(), 2u);

    Net off;
    off.send_pvp(0, "land", Json::object());  // offline: nothing, no crash
}

}  // namespace
}  // namespace tavri::test
