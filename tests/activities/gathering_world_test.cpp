/*
 * Runs harvesting inside a whole world, where taps, the direction key, damage and a dedicated
 * server's frame act on the nodes through the world rather than by direct calls alone. Each test
 * draws a small map, puts trees on it and then steps frames until the activity state changes. The
 * loops are bounded, so a harvest that never starts or ends fails an expectation instead of
 * hanging.
 */
#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "activities/gathering.hpp"
#include "core/inventory.hpp"
#include "net/net.hpp"
#include "net/server_handler.hpp"
#include "world/player_damage.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"
#include "activity_world_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

// The world with its activities: the world's own frame drives the harvest.
class GatheringInWorldTest : public test::ActivityWorldTest {
protected:
    // The nodes have to be in the map before the world enters, as they are read from it. The
    // inventory is a singleton shared between tests, so bag and gathering progress are emptied
    // after entering and a single item 760 is added. Returns null when no world came up, which
    // callers must check.
    World* open(const std::vector<std::string>& rows, Json nodes) {
        Json m = test::picture_map(rows);
        m["game_nodes"] = std::move(nodes);
        World* w = enter_map(m);
        if (!w) return nullptr;
        w->movement().place(w->map().start);
        Inventory& inv = Inventory::instance();
        inv.bag.fill(std::nullopt);
        inv.gather.clear();
        inv.add_item(760, 1, true);
        return w;
    }
    static Json tree(int x, int y) { return Json{{"x", x}, {"y", y}, {"kind", "wood"}, {"tier", 1}}; }
    Gathering& gathering(World& w) { return *ActivitySet::of(w)->gathering; }
};

TEST_F(GatheringInWorldTest, TheWorldsNodesBlockItsPathGridAndATapStartsTheHarvest) {
    World* w = open({"S....", "....."}, Json::array({tree(3, 0)}));
    ASSERT_TRUE(w && w->built());
    Gathering& g = gathering(*w);
    ASSERT_TRUE(g.has_node_at({3, 0}));
    EXPECT_TRUE(w->grid().astar.is_solid({3, 0}));
    // Tapping the tree walks next to it and starts on arrival; the world's frame runs it.
    w->tap(WorldGeometry::center({3, 0}));
    EXPECT_EQ(g.pending, (Cell{3, 0}));
    // At most 40 frames of 0.05, so 2 seconds of world time for the walk from (0,0) to a cell
    // beside the tree.
    for (int i = 0; i < 40 && WorldGeometry::is_none(g.active); ++i) frame(0.05);
    EXPECT_EQ(g.active, (Cell{3, 0}));
    const int64_t before = g.nodes.at({3, 0}).charges;
    // The loop ends on the first frame that changes the charges, so exactly one must be gone; the
    // limit is 120 frames of 0.05, or 6 seconds.
    for (int i = 0; i < 120 && g.nodes.at({3, 0}).charges == before; ++i) frame(0.05);
    EXPECT_EQ(g.nodes.at({3, 0}).charges, before - 1);
}

TEST_F(GatheringInWorldTest, AKeyIntoANodeStartsOnceAndAHitStopsTheHarvest) {
    World* w = open({"S.", ".."}, Json::array({tree(1, 0)}));
    ASSERT_TRUE(w);
    Gathering& g = gathering(*w);
    // The direction stays set over the following frames, like a key held down, until it is reset
    // below.
    w->dpad_dir = Cell{1, 0};
    frame(0.05);
    ASSERT_EQ(g.active, (Cell{1, 0}));
    // Holding toward the node being harvested neither cancels nor restarts it.
    frame(0.5);
    EXPECT_EQ(g.active, (Cell{1, 0}));
    // The half-second frame has to show in the cycle time; a harvest restarted by the held key
    // would have begun again near zero.
    EXPECT_GT(g.cycle_time(), 0.4);
    w->dpad_dir.reset();
    w->damage_player(1, nullptr);
    // No frame runs between the hit and this check, so the damage call itself must stop the
    // harvest.
    EXPECT_TRUE(WorldGeometry::is_none(g.active));
    EXPECT_EQ(g.note(), "Diserang! Gathering dihentikan.");
}

// The least handler a dedicated server can start with: it refuses every login and does nothing
// else, as the test needs only the server mode.
struct QuietServer : ServerHandler {
    Json handle_auth(int, const Json&) override { return Json{{"ok", false}}; }
    void on_left(int) override {}
    void add_routes(RpcRouter&) override {}
    void tick(double) override {}
};

TEST_F(GatheringInWorldTest, TheDedicatedServersFrameRegrowsAndRespawnsItsNodes) {
    net().set_server_factory([](Net&, const Json&) { return std::make_unique<QuietServer>(); });
    // Port 0 lets the system pick a free one. The server has to run before the world opens,
    // because the mode asserted below follows from it.
    ASSERT_EQ(net().start_server(Json{{"port", 0}, {"max_players", 4}}), Net::Error::ok);
    World* w = open({"S.......", "........", "........"}, Json::array({tree(4, 1)}));
    ASSERT_TRUE(w && w->built());
    ASSERT_EQ(w->mode(), World::Mode::server);
    Gathering& g = gathering(*w);
    // With one charge left, a single hit uses the node up and starts its respawn.
    g.nodes.at({4, 1}).charges = 1;
    g.net_server_hit({4, 1});
    EXPECT_FALSE(g.has_node_at({4, 1}));
    // 70 frames of 0.25 give the respawn 17.5 seconds of world time.
    for (int i = 0; i < 70; ++i) frame(0.25);
    // The one tree of the map is back (the dungeon floors keep their own nodes).
    EXPECT_EQ(g.net_snapshot().size(), 1u);
    EXPECT_TRUE(g.respawns.empty());
    net().stop();
}

}  // namespace
}  // namespace tavri
