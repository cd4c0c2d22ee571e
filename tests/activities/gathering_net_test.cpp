/*
 * Checks how gathering nodes are kept equal between a host and its peers. Incoming events and
 * snapshots are fed straight into the gathering, and outgoing ones are caught by an announce hook
 * that stores them in a list. Carcasses and dungeon nodes are not shared: they stay out of
 * snapshots, survive incoming ones and are not announced. A world opened without a session sends
 * nothing, so the host test has to start the session before it opens the world.
 */
#include <gtest/gtest.h>

#include "gathering_fixture.hpp"
#include "net/net.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class GatheringNetTest : public test::GatheringWorldTest {
protected:
    struct Sent {
        std::string op;
        Json d;
    };
    std::vector<Sent> sent;

    // The network session is global and outlives a test, so it is stopped here; otherwise the next
    // world would open as a host. The base class resets the gathering again, which does nothing on
    // an empty pointer.
    void TearDown() override {
        g.reset();
        net().stop();
        GatheringWorldTest::TearDown();
    }
    // Has to follow open(), which makes the gathering that holds the hook.
    void listen() {
        g->hooks.announce = [this](const std::string& op, const Json& d) { sent.push_back({op, d}); };
    }
    static Json at(int x, int y) { return Json{{"c", Json::array({x, y})}}; }
    // The full form of a node, the same in spawn events and in snapshots; remove needs only the
    // cell from at().
    static Json state(int x, int y, const char* kind, int tier, int n, int max, int v = 1) {
        return Json{{"c", Json::array({x, y})}, {"kind", kind}, {"tier", tier}, {"v", v}, {"n", n}, {"max", max}};
    }
};

TEST_F(GatheringNetTest, NodeEventsChangeSharedNodesAndNeverTouchACarcass) {
    Gathering& gt = open({"S.....", "......"}, Json::array({node(1, 0, "wood", 2), node(2, 0, "ore", 1)}));
    gt.spawn_carcass({4, 1}, Json{{"tier", 1}, {"hide", 490}});
    const int64_t max = gt.nodes.at({1, 0}).max;

    gt.net_event("set", Json{{"c", Json::array({1, 0})}, {"n", 1}});
    EXPECT_EQ(gt.nodes.at({1, 0}).charges, 1);
    EXPECT_EQ(gt.nodes.at({1, 0}).max, max);
    EXPECT_EQ(gt.nodes.at({1, 0}).label, "T2  1/" + std::to_string(max));
    // The cell holds the carcass, so the 7 is ignored and its single charge stays.
    gt.net_event("set", Json{{"c", Json::array({4, 1})}, {"n", 7}});
    EXPECT_EQ(gt.nodes.at({4, 1}).charges, 1);

    gt.net_event("remove", at(2, 0));
    EXPECT_FALSE(gt.has_node_at({2, 0}));
    EXPECT_TRUE(w->is_walkable({2, 0}));
    gt.net_event("remove", at(4, 1));
    EXPECT_TRUE(gt.has_node_at({4, 1}));

    // A spawn on a cell that already has a shared node replaces it: the T2 wood becomes a T3 ore
    // with 2 of 6 charges.
    gt.net_event("spawn", state(1, 0, "ore", 3, 2, 6));
    EXPECT_EQ(gt.nodes.at({1, 0}).kind, "ore");
    EXPECT_EQ(gt.nodes.at({1, 0}).label, "T3  2/6");
    EXPECT_EQ(gt.nodes.at({1, 0}).home, (Cell{1, 0}));
    gt.net_event("spawn", state(3, 1, "wood", 1, 2, 4));
    // The path grid has to learn of the new node as well, or walks would be planned through it.
    EXPECT_TRUE(w->grid().astar.is_solid({3, 1}));
    EXPECT_FALSE(w->is_walkable({3, 1}));
    // The carcass keeps its cell, and the wood node sent for it is dropped.
    gt.net_event("spawn", state(4, 1, "wood", 1, 2, 4));
    EXPECT_TRUE(gt.nodes.at({4, 1}).carcass);
    // An event variant the local rules refuse leaves the cell empty.
    gt.net_event("spawn", state(5, 0, "wood", 2, 1, 3, 4));
    EXPECT_FALSE(gt.has_node_at({5, 0}));
    // Defaults: one charge, max as the charges.
    gt.net_event("spawn", Json{{"c", Json::array({5, 1})}, {"kind", "fish"}, {"tier", 1}});
    // With a maximum of 1 the label shows a count instead of a fraction.
    EXPECT_EQ(gt.nodes.at({5, 1}).label, "T1  x1");
}

TEST_F(GatheringNetTest, MalformedEventsChangeNothing) {
    Gathering& gt = open({"S....."}, Json::array({node(1, 0, "wood", 1)}));
    const int64_t before = gt.nodes.at({1, 0}).charges;
    // None of these has a cell made of two numbers, so no operation can find its target.
    const Json bad[] = {Json(), Json::array(), Json{{"c", "1,0"}}, Json{{"c", Json::array({1})}},
                        Json{{"c", Json::array({"1", 0})}}, Json{{"n", 1}}};
    for (const auto& d : bad) {
        for (const char* op : {"set", "remove", "spawn", "grow"}) gt.net_event(op, d);
    }
    gt.net_event("spawn", state(3, 0, "gold", 1, 1, 1));
    // Here the cell is good and holds a node, but the operation is unknown.
    gt.net_event("grow", at(1, 0));
    ASSERT_EQ(gt.nodes.size(), 1u);
    EXPECT_EQ(gt.nodes.at({1, 0}).charges, before);
    gt.net_apply_snapshot(Json{{"c", 1}});
    gt.net_apply_snapshot(Json::array({1, "x", Json::array()}));
    EXPECT_TRUE(gt.nodes.empty());  // the shared nodes went; nothing valid came
}

TEST_F(GatheringNetTest, ASnapshotReplacesTheSharedNodesAndKeepsCarcassesAndDungeonNodes) {
    Gathering& gt = open({"S.....", "......"}, Json::array({node(1, 0), node(2, 0, "ore"), node(3, 0, "fish")}));
    gt.spawn_carcass({0, 1}, Json{{"tier", 1}, {"hide", 490}});
    gt.nodes.at({2, 0}).dungeon = true;
    const Json snap = gt.net_snapshot();
    // Of four nodes the carcass and the one marked as a dungeon node stay out.
    ASSERT_EQ(snap.size(), 2u);
    EXPECT_EQ(snap[0], state(1, 0, "wood", 1, int(gt.nodes.at({1, 0}).charges), int(gt.nodes.at({1, 0}).max)));
    EXPECT_EQ(snap[1]["kind"], "fish");

    gt.net_apply_snapshot(Json::array({state(5, 1, "wood", 2, 3, 4), state(0, 1, "wood", 1, 1, 1)}));
    EXPECT_FALSE(gt.has_node_at({1, 0}));
    EXPECT_TRUE(w->is_walkable({1, 0}));
    EXPECT_FALSE(gt.has_node_at({3, 0}));
    EXPECT_TRUE(gt.has_node_at({2, 0}));
    EXPECT_TRUE(gt.nodes.at({0, 1}).carcass);
    EXPECT_EQ(gt.nodes.at({5, 1}).label, "T2  3/4");
    // What remains is the dungeon node at (2, 0), the carcass at (0, 1) and the new wood at (5,
    // 1); the entry sent for the carcass's cell was dropped.
    EXPECT_EQ(gt.nodes.size(), 3u);
}

TEST_F(GatheringNetTest, TheSnapshotPackedStraightFromTheNodesIsTheSnapshotPacked) {
    // Packs the same nodes twice, once directly and once through Json, so that the two byte
    // strings can be compared.
    const auto packed = [](const Gathering& gt) {
        std::string direct, whole;
        gt.pack_net_snapshot(direct);
        Json::to_msgpack(gt.net_snapshot(), whole);
        return std::pair{direct, whole};
    };
    // More nodes than a small list holds, a carcass and a dungeon node left out, and numbers
    // of every width.
    Json list = Json::array();
    // MessagePack stores lists of up to 15 entries with a shorter header, so 18 nodes, less the
    // one marked below, force the longer one.
    for (int x = 1; x < 19; ++x) list.push_back(node(x, 0, x % 2 ? "wood" : "ore", 1 + x % 3));
    Gathering& gt = open({"S...................", "...................."}, list);
    gt.spawn_carcass({0, 1}, Json{{"tier", 1}, {"hide", 490}});
    gt.nodes.at({2, 0}).dungeon = true;
    // MessagePack picks the width by value: 70000 takes 32 bits, 2 to the 40th takes 64, 200 an
    // unsigned byte, and -40 a signed byte because it is below -32.
    gt.nodes.at({3, 0}).charges = 70000;
    gt.nodes.at({3, 0}).max = int64_t{1} << 40;
    gt.nodes.at({4, 0}).v = 200;
    gt.nodes.at({5, 0}).tier = -40;
    const auto [direct, whole] = packed(gt);
    ASSERT_GT(gt.net_snapshot().size(), 15u);
    EXPECT_EQ(direct, whole);
    // An empty snapshot clears the shared nodes, so both ways now have to write an empty list.
    gt.net_apply_snapshot(Json::array());
    const auto [none, none_whole] = packed(gt);
    EXPECT_EQ(none, none_whole);
}

TEST_F(GatheringNetTest, AHitTakesAChargeAndTheLastRemovesTheNodeForARespawn) {
    Gathering& gt = open({"S....."}, Json::array({node(1, 0, "wood", 1)}));
    gt.spawn_carcass({4, 0}, Json{{"tier", 1}, {"hide", 490}});
    // This reference ends with the node, so after the last hit only the copied max may be used.
    ResourceNode& n = gt.nodes.at({1, 0});
    const int64_t max = n.max;
    gt.net_server_hit({1, 0});
    EXPECT_EQ(n.charges, max - 1);
    EXPECT_GT(n.regen_next, 0);
    // Neither the carcass nor an empty cell reacts to a hit from the network.
    gt.net_server_hit({4, 0});
    gt.net_server_hit({5, 0});
    EXPECT_EQ(gt.nodes.at({4, 0}).charges, 1);
    // Starts at 1 because one charge is already gone.
    for (int64_t i = 1; i < max; ++i) gt.net_server_hit({1, 0});
    EXPECT_FALSE(gt.has_node_at({1, 0}));
    EXPECT_EQ(gt.respawns.size(), 1u);
    // A second hit on the same last charge finds nothing.
    gt.net_server_hit({1, 0});
    EXPECT_EQ(gt.respawns.size(), 1u);
}

TEST_F(GatheringNetTest, OfflineNothingIsAnnounced) {
    Gathering& gt = open({"S....."}, Json::array({node(1, 0, "wood", 1)}));
    listen();
    gt.nodes.at({1, 0}).charges = 1;
    gt.net_server_hit({1, 0});
    // Long enough for the node to come back, so its respawn is covered by the silence too.
    run(16);
    EXPECT_EQ(gt.nodes.size(), 1u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(GatheringNetTest, ALanHostAnnouncesEveryChangeOfSharedNodesOnly) {
    // The session comes first because the world takes its mode from it when it opens.
    ASSERT_EQ(net().host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
    Gathering& gt = open({"S.........", "..........", ".........."}, Json::array({node(1, 0, "wood", 1), node(8, 2, "ore", 1)}));
    ASSERT_EQ(w->mode(), World::Mode::lan_host);
    listen();
    gt.nodes.at({8, 2}).dungeon = true;
    gt.spawn_carcass({0, 2}, Json{{"tier", 1}, {"hide", 490}});
    // The hit lands on a node marked as a dungeon node, so the list stays empty, as it does for
    // the new carcass.
    gt.net_server_hit({8, 2});
    EXPECT_TRUE(sent.empty());

    const int64_t max = gt.nodes.at({1, 0}).max;
    gt.net_server_hit({1, 0});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].op, "set");
    EXPECT_EQ(sent[0].d, (Json{{"c", Json::array({1, 0})}, {"n", max - 1}}));
    for (int64_t i = 1; i < max; ++i) gt.net_server_hit({1, 0});
    // The last charge is sent as a remove with the cell alone, not as a set to zero.
    EXPECT_EQ(sent.back().op, "remove");
    EXPECT_EQ(sent.back().d, at(1, 0));
    run(16);
    ASSERT_EQ(sent.back().op, "spawn");
    const Json& s = sent.back().d;
    EXPECT_EQ(s["n"], 1);
    EXPECT_EQ(s["kind"], "wood");
    // The cell is read from the event, since the new node need not stand where the old one did.
    const Cell c{s["c"][0].get<int>(), s["c"][1].get<int>()};
    ASSERT_TRUE(gt.has_node_at(c));
    EXPECT_EQ(s["max"], gt.nodes.at(c).max);
    // Its regrowth is announced too.
    const size_t before = sent.size();
    // Waits one regrow step with half a second to spare, which takes the node from 1 charge to 2.
    run(gt.regrow_step(gt.nodes.at(c)) + 0.5);
    ASSERT_GT(sent.size(), before);
    EXPECT_EQ(sent.back().op, "set");
    EXPECT_EQ(sent.back().d["n"], 2);
}

}  // namespace
}  // namespace tavri
