/*
 * Drives a harvest as a player would, from the click on a node to the item in the bag, and checks
 * the ways it can be refused or stopped. A test opens a world, puts a tool in the emptied bag,
 * calls interact and then runs frames until a charge, the active cell or the node itself changes.
 * An adjacent node becomes active at once, while a far one stays pending until the walk ends.
 * Outcomes are read from the note, the chat, the bag and the node.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/items.hpp"
#include "gathering_fixture.hpp"
#include "support/held_input.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class GatheringHarvestTest : public test::GatheringWorldTest {
protected:
    // This is the one shared inventory, which open() empties, so tools have to be given after it.
    Inventory& inv = Inventory::instance();
    void give(int64_t id) { inv.add_item(id, 1, true); }
    int64_t charges(Cell c) const { return g->nodes.at(c).charges; }
};

TEST_F(GatheringHarvestTest, TheHarvestCheckRefusesWithItsOwnMessage) {
    // Levels 101 and 201 are the first of T2 and T3, so in the second and third case only the tool
    // can fail. The last case turns it round: the T3 axe would do, but level 1 is too low.
    struct Case {
        std::vector<int64_t> tools;
        int tier, v;
        int64_t level;
        const char* note;
    } cases[] = {
        {{}, 1, 1, 1, "Butuh Kapak untuk menebang."},
        {{760}, 2, 2, 101, "Kapak T1 hanya bisa memanen T2 dasar (tanpa anak tier). Butuh alat T2."},
        {{760}, 3, 1, 201, "Alat kurang bagus: butuh Kapak T3 (atau T2 untuk node dasar)."},
        {{762}, 3, 1, 1, "Tingkat Penebangan kamu baru T1  1/100: belum bisa memanen T3."},
    };
    for (const auto& c : cases) {
        Gathering& gt = open({"S.."}, Json::array({node(1, 0, "wood", c.tier, c.v)}));
        for (int64_t t : c.tools) give(t);
        inv.gather["wood"] = SkillProgress{c.level, 0};
        gt.interact({1, 0});
        EXPECT_TRUE(WorldGeometry::is_none(gt.active)) << c.note;
        EXPECT_EQ(gt.note(), c.note);
        EXPECT_TRUE(gt.note_shown());
        EXPECT_TRUE(said(c.note)) << c.note;
    }
}

TEST_F(GatheringHarvestTest, ACycleGivesItemsXpAndACountTakesAChargeAndGoesOn) {
    Gathering& gt = open({"S..."}, Json::array({node(1, 0, "wood", 1)}));
    give(760);
    const int64_t full = charges({1, 0});
    gt.interact({1, 0});
    ASSERT_EQ(gt.active, (Cell{1, 0}));
    EXPECT_TRUE(gt.bar_shown());
    EXPECT_EQ(gt.caption(), "Menebang...");
    EXPECT_EQ(w->movement().facing, "right");
    const double d = gt.cycle_duration();
    EXPECT_GT(d, 0.5);
    // Frames last 0.05 s, so the cycle can end slightly after its nominal duration; the extra 0.2
    // s covers that.
    ASSERT_TRUE(run_until([&] { return charges({1, 0}) < full; }, d + 0.2));
    EXPECT_EQ(charges({1, 0}), full - 1);
    EXPECT_GT(inv.bag_count(400), 0);
    EXPECT_GT(Gathering::xp(inv, "wood"), 0);
    // The bag held none of this item before, so its count now is exactly what the cycle gave.
    EXPECT_TRUE(said("+" + std::to_string(inv.bag_count(400)) + " " + Items::instance().item_name(400)));
    EXPECT_EQ(gt.nodes.at({1, 0}).label, "T1  " + std::to_string(full - 1) + "/" + std::to_string(full));
    EXPECT_GT(gt.nodes.at({1, 0}).regen_next, 0);
    // The next cycle starts at once.
    EXPECT_EQ(gt.active, (Cell{1, 0}));
    EXPECT_LT(gt.cycle_time(), 0.1);
}

TEST_F(GatheringHarvestTest, TheLastChargeEndsTheHarvestAndQueuesTheRespawnOffline) {
    Gathering& gt = open({"S..."}, Json::array({node(1, 0, "ore", 1)}));
    give(770);
    // One charge left means that a single cycle uses up the node.
    gt.nodes.at({1, 0}).charges = 1;
    gt.interact({1, 0});
    ASSERT_TRUE(run_until([&] { return !gt.has_node_at({1, 0}); }, 10));
    EXPECT_TRUE(WorldGeometry::is_none(gt.active));
    EXPECT_FALSE(gt.bar_shown());
    EXPECT_EQ(gt.note(), "Sumber daya habis.");
    EXPECT_EQ(gt.respawns.size(), 1u);
    // The node blocked its cell, which has to open again once the node is gone.
    EXPECT_TRUE(w->is_walkable({1, 0}));
}

TEST_F(GatheringHarvestTest, AFullBagStopsTheHarvestButStillCountsIt) {
    Gathering& gt = open({"S..."}, Json::array({node(1, 0, "wood", 1)}));
    // The axe has to go in before the loop below fills the remaining cells.
    give(760);
    for (auto& cell : inv.bag)
        if (!cell) cell = BagEntry{770, 1, -1};
    // The filler is pickaxes, so there is no stack of item 400 that the harvest could still join.
    const int64_t full = charges({1, 0});
    gt.interact({1, 0});
    ASSERT_TRUE(run_until([&] { return WorldGeometry::is_none(gt.active); }, 10));
    EXPECT_EQ(gt.note(), "Ransel penuh!");
    EXPECT_EQ(charges({1, 0}), full - 1);
    EXPECT_EQ(inv.bag_count(400), 0);
    EXPECT_TRUE(said(inv.full_text()));
    EXPECT_GT(Gathering::xp(inv, "wood"), 0);
}

TEST_F(GatheringHarvestTest, AFarNodeIsWalkedToByTheShortestStandTileAndStartsOnArrival) {
    Gathering& gt = open({"S.....", "......", "....#."}, Json::array({node(4, 1, "wood", 1)}));
    give(760);
    // A walk toward an NPC is already pending; choosing a node must replace it, or the player
    // would have two goals on arrival.
    w->movement().pending_npc = {9, 9};
    gt.interact({4, 1});
    EXPECT_EQ(gt.pending, (Cell{4, 1}));
    EXPECT_TRUE(WorldGeometry::is_none(gt.active));
    EXPECT_TRUE(w->movement().marker_visible);
    EXPECT_EQ(w->movement().marker_cell, (Cell{4, 1}));
    EXPECT_TRUE(WorldGeometry::is_none(w->movement().pending_npc));
    ASSERT_FALSE(w->movement().path.empty());
    EXPECT_EQ(w->movement().path.back(), (Cell{4, 0}));  // above: the nearest stand tile
    ASSERT_TRUE(run_until([&] { return !WorldGeometry::is_none(gt.active); }, 5));
    EXPECT_EQ(w->movement().tile_pos, (Cell{4, 0}));
    // The node lies below the stand tile, so the player turns to it on arrival.
    EXPECT_EQ(w->movement().facing, "down");
    EXPECT_TRUE(WorldGeometry::is_none(gt.pending));
}

TEST_F(GatheringHarvestTest, ANodeWithNoReachableStandTileAnswersSo) {
    // The node's neighbours are a wall on the left and another node below, so it has no tile to
    // stand on.
    Gathering& gt = open({"S.#.", "..#.", "..#.", "###."}, Json::array({node(3, 0, "wood", 1), node(3, 1), node(3, 2)}));
    give(760);
    gt.interact({3, 0});
    EXPECT_EQ(gt.note(), "Tidak bisa mencapai tempat itu.");
    EXPECT_TRUE(WorldGeometry::is_none(gt.pending));
    EXPECT_TRUE(w->movement().path.empty());
}

TEST_F(GatheringHarvestTest, ACarcassIsSkinnedFromItsOwnTileAndVanishesWithItsCharge) {
    Gathering& gt = open({"S..."}, Json::array());
    give(790);
    // The carcass lies on the start tile, under the player, so no walk is needed before the
    // harvest starts.
    gt.spawn_carcass({0, 0}, Json{{"tier", 1}, {"hide", 490}});
    gt.interact({0, 0});
    ASSERT_EQ(gt.active, (Cell{0, 0}));
    ASSERT_TRUE(run_until([&] { return !gt.has_node_at({0, 0}); }, 10));
    EXPECT_EQ(gt.note(), "Bangkai habis.");
    EXPECT_GT(inv.bag_count(490), 0);
    // Unlike the used up ore node, a carcass is not queued to come back.
    EXPECT_TRUE(gt.respawns.empty());
}

TEST_F(GatheringHarvestTest, StoppingTheHarvest) {
    Gathering& gt = open({"S...", "...."}, Json::array({node(1, 0, "wood", 1)}));
    give(760);
    // Without a running harvest a reason is not said.
    gt.cancel("Diserang! Gathering dihentikan.");
    EXPECT_FALSE(said("Diserang! Gathering dihentikan."));

    gt.interact({1, 0});
    gt.cancel("Diserang! Gathering dihentikan.");
    EXPECT_TRUE(said("Diserang! Gathering dihentikan."));
    EXPECT_FALSE(gt.bar_shown());

    // Leaving the stand tile, a window, or a new walk path stops it with "Berhenti.".
    for (int i = 0; i < 3; ++i) {
        gt.interact({1, 0});
        ASSERT_FALSE(WorldGeometry::is_none(gt.active));
        if (i == 0) w->movement().place({0, 1});
        // The optional lets the input be held in the second round only, and reset() releases it
        // before the next round.
        std::optional<test::HeldInput> held;
        if (i == 1) held.emplace(*w);
        if (i == 2) w->movement().path = {{0, 1}};
        const size_t before = w->chat_lines().size();
        // Only the gathering is advanced, not the world, so the path set above is still there when
        // the harvest looks at it.
        g->process(0.05);
        EXPECT_EQ(gt.note(), "Berhenti.") << i;
        EXPECT_EQ(w->chat_lines().size(), before + 1) << i;
        held.reset();
        w->movement().path.clear();
        // Back on the stand tile with no path, so the next interact starts at once instead of
        // walking.
        w->movement().place({0, 0});
    }

    // A node taken away by the network ends it without a word.
    gt.interact({1, 0});
    const size_t before = w->chat_lines().size();
    gt.net_event("remove", Json{{"c", Json::array({1, 0})}});
    g->process(0.05);
    EXPECT_TRUE(WorldGeometry::is_none(gt.active));
    EXPECT_EQ(w->chat_lines().size(), before);
}

TEST_F(GatheringHarvestTest, TheFirstStrikeComesAfterPointNineSecondsAndShakesTheNode) {
    Gathering& gt = open({"S..."}, Json::array({node(1, 0, "wood", 1)}));
    give(760);
    gt.interact({1, 0});
    run(0.85);
    // At 0.85 s nothing has been struck yet; the next 0.1 s crosses the 0.9 s mark.
    EXPECT_TRUE(gt.fx.sparks.empty());
    run(0.1);
    EXPECT_EQ(gt.fx.sparks.size(), 9u);
    EXPECT_EQ(gt.cached_sounds(), 1u);
    run(0.6);
    // The first sparks have burnt out by 1.55 s, and the empty list also shows that no second
    // strike has followed yet.
    EXPECT_TRUE(gt.fx.sparks.empty());
    // A cancel puts the picture back at rest at once.
    gt.cancel();
    EXPECT_EQ(gt.nodes.at({1, 0}).shake, (engine::Vec2{}));
}

}  // namespace
}  // namespace tavri
