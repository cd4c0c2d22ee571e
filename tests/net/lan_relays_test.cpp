// What a LAN host does with its clients' news and who else hears it.
#include <gtest/gtest.h>

#include "net/rpc_codec.hpp"
#include "net_harness.hpp"

namespace tavri::test {
namespace {

// Its two snapshots are constant, so a test can compare what a client received with a fresh call
// of the same methods on the host's side.
struct FakeWorld : NetWorld {
    Json snapshot_nodes() const override { return Json::array({Json{{"c", Json::array({4, 4})}, {"n", 3}}}); }
    Json snapshot_loot() const override { return Json::array({Json{{"x", 1}, {"y", 2}, {"id", 1}, {"n", 5}}}); }
};

// Each test starts with a host, whose id is 1, and two clients that have been welcomed but have
// not yet called enter_world.
class LanRelays : public ::testing::Test {
protected:
    Net host, ana, bob;
    FakeWorld world;
    // Each closure refers to its Net (see step()), so the nets are declared first: members are
    // destroyed in reverse order, and the closures go before what they point at.
    std::vector<std::function<void(double)>> steps{step(host), step(ana), step(bob)};

    void SetUp() override {
        // Port 0 lets the system pick a free one; join() then reads the real number from
        // hosted_port.
        ASSERT_EQ(host.host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
        host.world = &world;
        join(ana, "Ana");
        join(bob, "Bob");
    }
    void join(Net& n, const char* name) {
        Outcome out;
        auto c = watch(n.join_result, out);
        // The greeting needs answers from the host, so the pump below drives all three nets,
        // including a Bob who has not joined yet while Ana is joining.
        n.join(Json{{"name", name}, {"level", 3}}, "127.0.0.1", host.hosted_port);
        ASSERT_TRUE(pump(steps, [&] { return out.done; }));
        ASSERT_TRUE(out.ok) << out.msg;
    }
    // The condition never holds, so the pump runs for its whole time. Tests use it before checking
    // that something did not arrive, or arrived just once, which a pump ending at the first
    // success could not show.
    void settle() { pump(steps, [] { return false; }, 0.15); }
};

TEST_F(LanRelays, EnteringBringsTheRosterTheSnapshotAndTheGreeting) {
    Json roster, nodes, loot;
    // The handlers are in place before enter_world, and the Json values start as null, so null
    // means that nothing has come yet.
    ana.roster.connect([&](Json p) { roster = p; });
    ana.snapshot.connect([&](Json n, Json l) { nodes = n, loot = l; });
    std::vector<int> seen_by_bob, seen_by_host;
    bob.peer_upsert.connect([&](int id, Json) { seen_by_bob.push_back(id); });
    host.peer_upsert.connect([&](int id, Json) { seen_by_host.push_back(id); });
    ana.enter_world();
    ASSERT_TRUE(pump(steps, [&] { return !roster.is_null() && !seen_by_bob.empty(); }));
    EXPECT_TRUE(roster.contains("1"));
    // Bob has not called enter_world either: being welcomed is enough to be listed. Ana herself is
    // left out of her own roster.
    EXPECT_TRUE(roster.contains(std::to_string(bob.my_id())));
    EXPECT_FALSE(roster.contains(std::to_string(ana.my_id())));
    EXPECT_EQ(nodes, world.snapshot_nodes());
    EXPECT_EQ(loot, world.snapshot_loot());
    // Comparing with a list of one checks the id and also that the news came just once.
    EXPECT_EQ(seen_by_bob, std::vector<int>{ana.my_id()});
    EXPECT_EQ(seen_by_host, std::vector<int>{ana.my_id()});

    // The host's own record, with its PvP flag, reaches everyone.
    Json hosts;
    // A second handler on the same signal; the first goes on filling seen_by_bob, which has been
    // checked by now.
    bob.peer_upsert.connect([&](int id, Json info) {
        if (id == 1) hosts = info;
    });
    host.set_info(Json{{"name", "Tuan"}, {"pvp", true}, {"level", 9}});
    ASSERT_TRUE(pump(steps, [&] { return !hosts.is_null(); }));
    EXPECT_EQ(hosts["pvp"], true);
    // No dir was passed to set_info, so this shows that the record sent out is more than the
    // caller's own fields.
    EXPECT_EQ(hosts["dir"], "down");
    EXPECT_EQ(host.players.at(1)["level"], 9);
}

TEST_F(LanRelays, PositionsAttacksAndVitalsReachTheOthersButNotTheSender) {
    std::vector<std::string> at_host, at_bob, at_ana;
    host.peer_pos.connect([&](int, Tile t, std::string dir, bool) { at_host.push_back(dir + std::to_string(t.x)); });
    bob.peer_pos.connect([&](int id, Tile t, std::string dir, bool) {
        // A wrong sender adds a question mark, so one comparison covers facing, column and sender:
        // "down7" is right, "down7?" came under another id.
        at_bob.push_back(dir + std::to_string(t.x) + (id == ana.my_id() ? "" : "?"));
    });
    ana.peer_pos.connect([&](int, Tile, std::string dir, bool) { at_ana.push_back(dir); });
    int bob_attack = 0, bob_stat = 0;
    bob.peer_attack.connect([&](int id) { bob_attack = id; });
    // A wrong hp gives -1, which still ends the wait below, so the test fails on the value instead
    // of running out of time.
    bob.peer_stat.connect([&](int id, double hp, double, double, double) { bob_stat = hp == 30 ? id : -1; });
    ana.send_pos({7, 2}, "sideways", true);
    ana.send_attack();
    ana.send_self_stat(30, 10, 120, 40);
    ASSERT_TRUE(pump(steps, [&] { return !at_bob.empty() && bob_attack && bob_stat; }));
    // Gives a second copy, or an echo to Ana, time to show up before the exact comparisons.
    settle();
    EXPECT_EQ(at_host, std::vector<std::string>{"down7"}) << "an unknown facing becomes down";
    EXPECT_EQ(at_bob, std::vector<std::string>{"down7"});
    EXPECT_TRUE(at_ana.empty());
    EXPECT_EQ(bob_attack, ana.my_id());
    EXPECT_EQ(bob_stat, ana.my_id());
    // The host also keeps the last position in the sender's record, as an array of two numbers.
    EXPECT_EQ(host.players.at(ana.my_id())["tile"], Json::array({7, 2}));
}

TEST_F(LanRelays, ChatIsCleanedOnceAndGoesToEveryoneElse) {
    std::vector<std::string> at_host, at_bob, at_ana;
    host.chat_received.connect([&](int, std::string name, std::string text) { at_host.push_back(name + ": " + text); });
    bob.chat_received.connect([&](int, std::string name, std::string text) { at_bob.push_back(name + ": " + text); });
    ana.chat_received.connect([&](int, std::string name, std::string text) { at_ana.push_back(name + ": " + text); });
    // Ends are trimmed, the newline becomes a space and "[" becomes "[lb]", which gives "halo
    // [lb]b]semua ya". A second cleaning would turn "[lb]" into "[lb]lb]", so the exact text below
    // shows it happened once.
    ana.send_chat("  halo [b]semua\nya  ");
    // Nothing is left of this after trimming, so it is dropped: three sends by Ana make two lines.
    ana.send_chat("   ");
    ana.send_chat(std::string(300, 'a'));
    host.send_chat("dari host");
    // Three lines for Bob: two from Ana and one from the host.
    ASSERT_TRUE(pump(steps, [&] { return at_bob.size() == 3; }));
    settle();
    ASSERT_EQ(at_host.size(), 2u) << "the host's own line is not heard back";
    EXPECT_EQ(at_host[0], "Ana: halo [lb]b]semua ya");
    EXPECT_EQ(at_host[1], "Ana: " + std::string(160, 'a'));
    // The host's line left at once, before the host read Ana's.
    EXPECT_EQ(at_bob[0], "Tuan: dari host");
    EXPECT_EQ(at_ana, std::vector<std::string>{"Tuan: dari host"});
}

TEST_F(LanRelays, PrivateMessagesFindTheNameWhateverItsCase) {
    struct Line {
        std::string ch, from, text, to;
    };
    std::vector<Line> at_ana, at_bob, at_host;
    ana.chat_channel.connect([&](std::string c, std::string f, std::string t, std::string to) { at_ana.push_back({c, f, t, to}); });
    bob.chat_channel.connect([&](std::string c, std::string f, std::string t, std::string to) { at_bob.push_back({c, f, t, to}); });
    host.chat_channel.connect([&](std::string c, std::string f, std::string t, std::string to) { at_host.push_back({c, f, t, to}); });
    // The name is matched without regard to case or outer spaces, and both sides are then shown
    // the spelling Bob joined with.
    ana.send_private(" bOb ", "rahasia");
    ana.send_private("ana", "aku");
    ana.send_private("[Siapa", "halo");
    // Ana's three are the copy of her message to Bob and the two refusals, which come back to her
    // on the same channel.
    ASSERT_TRUE(pump(steps, [&] { return at_ana.size() == 3 && at_bob.size() == 1; }));
    // Sent after the first three have arrived, so its place in at_ana is certain to be the fourth.
    host.send_private("Ana", "dari host");
    ASSERT_TRUE(pump(steps, [&] { return at_ana.size() == 4; }));
    EXPECT_EQ(at_bob[0].ch, "pm");
    EXPECT_EQ(at_bob[0].from, "Ana");
    EXPECT_EQ(at_bob[0].to, "Bob");
    EXPECT_EQ(at_ana[0].ch, "pm_out");
    EXPECT_EQ(at_ana[0].to, "Bob");
    EXPECT_EQ(at_ana[1].text, "Tidak bisa mengirim pesan ke diri sendiri.");
    EXPECT_EQ(at_ana[2].text, "Pemain \"[lb]Siapa\" tidak sedang online.");
    EXPECT_EQ(at_ana[3].ch, "pm");
    EXPECT_EQ(at_ana[3].from, "Tuan");
    // The one line is the copy of the host's own message. Ana's message to Bob is not shown to the
    // host's player.
    ASSERT_EQ(at_host.size(), 1u);
    EXPECT_EQ(at_host[0].ch, "pm_out");
}

TEST_F(LanRelays, APeerTheHostNeverGreetedIsNotRelayed) {
    // Connects the transport but never sends _srv_hello, so the host has no player record for this
    // peer.
    RawClient raw(host.hosted_port);
    ASSERT_TRUE(pump({step(host), [&](double dt) { raw.service(dt); }}, [&] { return raw.connected(); }));
    int pvp = 0, pos = 0, chat = 0;
    host.pvp_event.connect([&](int, std::string, Json) { ++pvp; });
    host.peer_pos.connect([&](int, Tile, std::string, bool) { ++pos; });
    host.chat_received.connect([&](int, std::string, std::string) { ++chat; });
    // Encodes straight from the catalogue, so the packets are well formed and the missing greeting
    // is the reason left to refuse them.
    auto call = [&](const char* name, const Json& args) { raw.send_packet(RpcCodec::encode(*RpcCatalogue::find(name), args)); };
    call("_srv_pvp", Json::array({1, "hit", Json{{"dmg", 5}}}));
    call("_srv_pos", Json::array({Json::array({1, 1}), "up", true}));
    call("_srv_chat", Json::array({"halo"}));
    call("_srv_enter", Json::array());
    // One count for each of the four calls. Waiting for the counter proves that the host has read
    // them, without which the zero below would mean nothing.
    ASSERT_TRUE(pump({step(host), [&](double dt) { raw.service(dt); }}, [&] { return host.stats().not_in_roster >= 4; }));
    EXPECT_EQ(pvp + pos + chat, 0);
    // A greeted player's event does arrive.
    ana.send_pvp(1, "hit", Json{{"dmg", 5}});
    // The same pvp handler now counts one, so the zero above was not due to a handler that never
    // fires.
    ASSERT_TRUE(pump(steps, [&] { return pvp == 1; }));
}

}  // namespace
}  // namespace tavri::test
