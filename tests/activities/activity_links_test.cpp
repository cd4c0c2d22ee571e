// Every activity's main action, done as a player does it, in each network role: offline,
// as the LAN host, as a LAN client and as a client of the dedicated server program. Each
// activity reaches the network and the world through links its composer sets; one that
// nothing connects in some role shows here as that role's failure.
#include <gtest/gtest.h>

#include <optional>

#include "activities/activity_set.hpp"
#include "activities/dungeon.hpp"
#include "activities/farm_and_land.hpp"
#include "activities/farming.hpp"
#include "activities/gathering.hpp"
#include "activities/pvp.hpp"
#include "activities/quest_guide.hpp"
#include "activities/rent_land.hpp"
#include "core/inventory.hpp"
#include "core/premium.hpp"
#include "core/quests.hpp"
#include "engine/core/node_tree.hpp"
#include "world/confirm_box.hpp"
#include "world/player_movement.hpp"
#include "world/world_geometry.hpp"
#include "activity_world_fixture.hpp"
#include "mode_rig.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using test::NetRole;
using G = WorldGeometry;

// Ids looked up in the bag. A first lease is expected to bring HOE and ten WHEAT_SEED, and the
// crop "gandum" yields WHEAT.
constexpr int64_t HOE = 720, WHEAT_SEED = 700, WHEAT = 740, AXE = 760;

Cell plus(Cell a, Cell d) { return {a.x + d.x, a.y + d.y}; }
constexpr Cell SIDES[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

// Where each action happens on the packaged map, found once on an offline world.
struct Spots {
    int land = 0;
    Cell outside_door{}, beside_outside{}, land_plot{};
    // In each trio the player enters on by_*, and the other player stands on beside_*, a walkable
    // neighbour of by_* that is never the target itself.
    Cell node{}, by_node{}, beside_node{};
    Cell plot{}, by_plot{}, beside_plot{};
    Cell gate{}, by_gate{}, beside_gate{};
    Cell town{}, beside_town{};
};

// A walkable side of `c` that is none of `not_these`.
std::optional<Cell> free_side(World& w, Cell c, std::initializer_list<Cell> not_these = {}) {
    // Sides are tried in the order of SIDES, so the result is the same on each run. For c = (5, 5)
    // with (5, 6) excluded, (5, 4) is tried next, then (6, 5) and (4, 5).
    for (Cell d : SIDES) {
        const Cell s = plus(c, d);
        bool taken = false;
        for (Cell n : not_these) taken = taken || n == s;
        if (!taken && w.is_walkable(s)) return s;
    }
    return std::nullopt;
}

// Gives nullopt as soon as one needed place is missing, so a test never starts from a half-filled
// Spots.
std::optional<Spots> find_spots(World& w) {
    ActivitySet* set = ActivitySet::of(w);
    if (!set || !set->gathering || !set->dungeon || set->dungeon->gates.empty()) return std::nullopt;
    Spots s;
    RentLand& rent = set->farm_and_land->rent();
    Farming& farm = set->farm_and_land->farm();
    if (rent.lands().empty()) return std::nullopt;
    const RentLand::Land& land = rent.lands().rbegin()->second;
    s.land = land.id;
    // A door also borders the land's own cells; land_at rules those out, leaving a walkable cell
    // from which the tenant has to come in. There is no break, so the last match is kept.
    for (Cell door : land.doors)
        for (Cell d : SIDES)
            if (Cell o = plus(door, d); !rent.land_at(o) && w.is_walkable(o)) s.outside_door = o;
    for (Cell c : land.cells)
        if (farm.is_plot(c)) s.land_plot = c;
    auto beside = free_side(w, s.outside_door);
    // land_plot keeps its default when the land has no plot, so it is asked about again here
    // before it is used.
    if (!beside || !farm.is_plot(s.land_plot)) return std::nullopt;
    s.beside_outside = *beside;

    for (const auto& [c, n] : set->gathering->nodes) {
        // Two charges at least, because the harvest test waits for a lower count on a node that
        // still stands: 2 to 1 can be seen, while a node spent by one blow would be gone.
        if (n.kind != "wood" || n.tier != 1 || !n.shared() || n.charges < 2) continue;
        auto by = free_side(w, c);
        auto by2 = by ? free_side(w, *by, {c}) : std::nullopt;
        if (!by2) continue;
        s.node = c, s.by_node = *by, s.beside_node = *by2;
        break;
    }
    for (const auto& [c, p] : farm.plots()) {
        // A rented plot or one under a node would bring other rules into the farming test. The two
        // standing cells must not be plots either, so nobody stands on ground that can be tilled.
        if (rent.land_at(c) || set->gathering->has_node_at(c)) continue;
        auto by = free_side(w, c);
        auto by2 = by ? free_side(w, *by, {c}) : std::nullopt;
        if (!by2 || farm.is_plot(*by) || farm.is_plot(*by2)) continue;
        s.plot = c, s.by_plot = *by, s.beside_plot = *by2;
        break;
    }
    s.gate = set->dungeon->gates.front().first;
    auto by_gate = free_side(w, s.gate);
    auto beside_gate = by_gate ? free_side(w, *by_gate, {s.gate}) : std::nullopt;
    s.town = w.map().start;
    auto beside_town = free_side(w, s.town);
    // A cell still equal to Cell{} means that its loop ended without a match.
    if (s.node == Cell{} || s.plot == Cell{} || !by_gate || !beside_gate || !beside_town) return std::nullopt;
    s.by_gate = *by_gate, s.beside_gate = *beside_gate, s.beside_town = *beside_town;
    return s;
}

// Runs each test once per role. The rig is new for each test, while the found spots and the
// dedicated server program are shared by the suite, and the program is stopped only after the last
// test.
class ActivityLinks : public test::ActivityWorldTest, public ::testing::WithParamInterface<NetRole> {
protected:
    std::unique_ptr<test::ModeRig> rig;
    static std::optional<Spots>& spots() {
        // Static, so the map is searched once and the later tests reuse the result. It stays empty
        // after a failed search, and the next SetUp then tries again.
        static std::optional<Spots> s;
        return s;
    }

    static void TearDownTestSuite() { test::DedicatedProgram::stop_shared(); }
    void SetUp() override {
        ActivityWorldTest::SetUp();
        if (!spots()) {
            // The probe lives only in this block: its offline world is gone before the test's own
            // rig is built on the same tree and clock.
            test::ModeRig probe(tree, clock);
            probe.enter(NetRole::offline, "Peninjau", {0, 0}, {0, 0});
            ASSERT_NE(probe.world(), nullptr) << probe.why;
            spots() = find_spots(*probe.world());
            ASSERT_TRUE(spots()) << "the packaged map lacks a land, a plot, a wood node or a gate";
        }
        rig = std::make_unique<test::ModeRig>(tree, clock);
    }
    void TearDown() override {
        // The rig was built on the base fixture's tree and clock, so it has to go before the base
        // takes them down.
        rig.reset();
        ActivityWorldTest::TearDown();
    }
    const Spots& at() const { return *spots(); }
    // The player enters in this test's role, the other player standing on `beside`; null
    // (with the failure recorded) when the role cannot be set up.
    World* enter(const std::string& name, Cell cell, Cell beside, int64_t platinum = 0) {
        // EXPECT rather than ASSERT, since a fatal assertion cannot return a value. The caller
        // must check the result for null and stop there.
        const bool ok = rig->enter(GetParam(), name, cell, beside, platinum);
        EXPECT_TRUE(ok) << rig->why;
        return ok ? rig->world() : nullptr;
    }
    ActivitySet& acts() { return *ActivitySet::of(*rig->world()); }
    static std::string said(World& w) {
        std::string out;
        for (const auto& l : w.chat_lines()) out += l.text + " | ";
        return out;
    }
    static int64_t bag_total() {
        // Adds up the counts of all items, so a harvest shows whatever item it yields. Empty bag
        // cells are skipped.
        int64_t n = 0;
        for (const auto& cell : Inventory::instance().bag)
            if (cell) n += cell->n;
        return n;
    }
    bool other_heard(const std::string& what, const std::function<bool(const Json&)>& match) const {
        // Searches everything logged so far, so a message that came in before the caller began to
        // wait still counts.
        for (const auto& e : rig->other_events)
            if (e["what"] == what && match(e)) return true;
        return false;
    }
    bool host_heard(const std::string& proc, const std::function<bool(const Json&)>& match) const {
        for (const auto& [name, args] : rig->heard)
            if (name == proc && match(args)) return true;
        return false;
    }
    // Plants wheat on plot `c` from beside it, lets it ripen and harvests it.
    void farm(Farming& f, Cell c) {
        // The hoe and seeds must already be in the bag. A fatal failure here leaves only this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        f.interact(c);
        ASSERT_TRUE(rig->run(8, [&] { return f.state_of(c) == Farming::tilled; })) << "the plot was not tilled";
        f.interact(c);
        ASSERT_TRUE(f.menu_open());
        f.choose("gandum");
        ASSERT_EQ(f.state_of(c), Farming::growing);
        // Jumps the clock just past the growing time instead of waiting: a crop with grow 60 is
        // moved on by 61. The short run after it gives the activity a chance to notice.
        clock.advance(f.table.crop("gandum")->grow + 1);
        rig->run_for(0.3);
        ASSERT_EQ(f.state_of(c), Farming::ripe);
        f.interact(c);
        ASSERT_TRUE(rig->run(3, [&] { return Inventory::instance().bag_count(WHEAT) > 0; })) << "nothing harvested";
    }
};

TEST_P(ActivityLinks, RentingALandAndFarmingIt) {
    const Spots& s = at();
    World* in = enter("Penyewa", s.outside_door, s.beside_outside, 50);
    ASSERT_NE(in, nullptr);
    World& w = *in;
    RentLand& rent = acts().farm_and_land->rent();
    const std::string plan = rent.cfg.plans.front().id;
    const int64_t price = rent.cfg.plans.front().platinum;
    Inventory& inv = Inventory::instance();

    // The buy action names only the plan, so the land has to be picked first. Land 3 gives
    // "rent_pick_3".
    rent.npc_action("rent_pick_" + std::to_string(s.land));
    const Json answer = rent.npc_action("rent_buy_" + plan);
    // Waits for both the ownership and the hoe, because the checks below read what the lease hands
    // over, and in a networked role the answer may take several steps.
    ASSERT_TRUE(rig->run(10, [&] { return rent.owner_of(s.land) == "Penyewa" && inv.bag_count(HOE) > 0; }))
        << engine::json_str(answer, "text", "") << " / " << said(w);
    EXPECT_EQ(Premium::platinum(), 50 - price);
    EXPECT_EQ(inv.bag_count(WHEAT_SEED), 10);
    // The witness depends on the role. As host or online, the other player must receive the lease,
    // marked as sent by 1; as a LAN client, the host must receive the call, with the kind in a[1]
    // and the data in a[2].
    switch (GetParam()) {
        case NetRole::offline: break;
        case NetRole::lan_host:
        case NetRole::online:
            EXPECT_TRUE(rig->run(5, [&] {
                return other_heard("pvp", [&](const Json& e) {
                    return e["kind"] == "land" && e["data"]["owner"] == "Penyewa" && e["from"] == 1;
                });
            })) << "the other player never heard of the lease";
            break;
        case NetRole::lan_client:
            EXPECT_TRUE(rig->run(5, [&] {
                return host_heard("_srv_pvp", [](const Json& a) { return a[1] == "land" && a[2]["owner"] == "Penyewa"; });
            })) << "the host never heard of the lease";
            break;
    }

    // Into the land through its door, and a crop from its plot.
    Farming& f = acts().farm_and_land->farm();
    // One tap has to do it all: the walk from outside, the passage through the door as tenant, and
    // the tilling at the end.
    w.tap(G::center(s.land_plot));
    ASSERT_TRUE(rig->run(15, [&] { return f.state_of(s.land_plot) == Farming::tilled; }))
        << "the tenant did not reach the plot: stands on " << w.movement().tile_pos.x << "," << w.movement().tile_pos.y;
    ASSERT_NO_FATAL_FAILURE(farm(f, s.land_plot));
    if (GetParam() != NetRole::online) return;
    // Leaves time for a late refusal or correction to arrive before the lists are checked for
    // being empty.
    rig->run_for(0.5);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(rig->rejected.empty()) << rig->rejected.front();
    EXPECT_TRUE(rig->corrections.empty()) << "the server turned the tenant back";
    // Reads the character as the server stored it, since the local bag would show the wheat even
    // if the server had refused it.
    const Json kept = rig->leave_and_read_character();
    int64_t wheat = 0;
    for (const auto& cell : engine::json_array(kept["save"], "bag"))
        if (engine::json_int(cell, "id", 0) == WHEAT) wheat += engine::json_int(cell, "n", 0);
    EXPECT_GT(wheat, 0) << "the server did not keep the harvest: " << kept.dump().substr(0, 1500) << "\n"
                        << test::DedicatedProgram::shared()->process().console();
}

TEST_P(ActivityLinks, HarvestingANode) {
    const Spots& s = at();
    ASSERT_NE(enter("Penebang", s.by_node, s.beside_node), nullptr);
    Inventory& inv = Inventory::instance();
    inv.add_item(AXE, 1, true);
    Gathering& g = *acts().gathering;
    ASSERT_TRUE(g.has_node_at(s.node)) << "the node is not there in this role";
    const int64_t charges = g.nodes.at(s.node).charges;
    // Counted after the axe was added, so the axe cannot pass for a harvest.
    const int64_t carried = bag_total();
    g.interact(s.node);
    EXPECT_FALSE(G::is_none(g.active)) << "dead " << rig->world()->player_dead << " free " << rig->world()->input_free();
    // A monster that wanders beside the player draws its blows and stops the work, as it would for a
    // player, who fights it off and starts again.
    ASSERT_TRUE(rig->run(15, [&] {
        if (g.has_node_at(s.node) && g.nodes.at(s.node).charges < charges) return true;
        // Work is started again only when none is active and the player has no target, so a
        // running harvest or a fight is not interrupted.
        if (G::is_none(g.active) && !rig->world()->movement().hooks.has_target()) g.interact(s.node);
        return false;
    }))
        << "no charge was taken; node there: " << g.has_node_at(s.node) << " charges " << charges << " -> "
        << (g.has_node_at(s.node) ? g.nodes.at(s.node).charges : -1) << " active " << !G::is_none(g.active) << " bag "
        << bag_total() << "/" << carried << ", said: " << said(*rig->world());
    // One charge is enough, so the work stops before the bag and the messages are checked.
    g.cancel();
    EXPECT_GT(bag_total(), carried);
    // Both messages carry the cell as a pair: a node at (12, 7) is compared as [12, 7].
    const Json at_node = Json::array({s.node.x, s.node.y});
    switch (GetParam()) {
        case NetRole::offline: break;
        case NetRole::lan_host:
        case NetRole::online:
            EXPECT_TRUE(rig->run(5, [&] {
                return other_heard("node", [&](const Json& e) { return e["op"] == "set" && e["data"]["c"] == at_node; });
            })) << "the other player never saw the node change";
            break;
        case NetRole::lan_client:
            EXPECT_TRUE(rig->run(5, [&] {
                return host_heard("_srv_node_hit", [&](const Json& a) { return a[0] == at_node; });
            })) << "the host never heard the hit";
            break;
    }
    if (GetParam() == NetRole::online) {
        rig->run_for(0.5);
        EXPECT_TRUE(rig->rejected.empty()) << rig->rejected.front();
    }
}

TEST_P(ActivityLinks, FarmingAFreePlot) {
    const Spots& s = at();
    ASSERT_NE(enter("Petani", s.by_plot, s.beside_plot), nullptr);
    Inventory& inv = Inventory::instance();
    inv.add_item(HOE, 1, true);
    inv.add_item(WHEAT_SEED, 2, true);
    ASSERT_NO_FATAL_FAILURE(farm(acts().farm_and_land->farm(), s.plot));
    if (GetParam() != NetRole::online) return;
    rig->run_for(0.5);
    EXPECT_TRUE(rig->rejected.empty()) << rig->rejected.front();
}

TEST_P(ActivityLinks, EnteringADungeonThroughItsGate) {
    const Spots& s = at();
    World* in = enter("Penjelajah", s.by_gate, s.beside_gate);
    ASSERT_NE(in, nullptr);
    World& w = *in;
    Dungeon& d = *acts().dungeon;
    w.tap(G::center(s.gate));
    // floor_at is negative off the dungeon floors, so active alone would not prove that the player
    // was moved inside.
    ASSERT_TRUE(rig->run(10, [&] { return d.active && d.floor_at(w.movement().tile_pos) >= 0; }))
        << "not inside a floor";
    if (GetParam() != NetRole::online) return;
    // The server takes the travel: the player is not sent back to the gate.
    rig->run_for(1.5);
    EXPECT_TRUE(rig->corrections.empty());
    EXPECT_GE(d.floor_at(w.movement().tile_pos), 0);
}

TEST_P(ActivityLinks, TurningPvpOn) {
    const Spots& s = at();
    World* in = enter("Petarung", s.town, s.beside_town);
    ASSERT_NE(in, nullptr);
    World& w = *in;
    // This only raises the question; the flag is expected to change once the box is confirmed.
    acts().pvp->toggle();
    ConfirmBox* box = nullptr;
    for (const auto& c : w.layer().children())
        if (auto* b = dynamic_cast<ConfirmBox*>(c.get())) box = b;
    ASSERT_NE(box, nullptr) << "no question before PvP goes on";
    box->confirm();
    rig->run_for(0.1);
    EXPECT_TRUE(Inventory::instance().pvp);
    const int me = net().my_id();
    switch (GetParam()) {
        case NetRole::offline: break;
        case NetRole::lan_host:
        case NetRole::online:
            EXPECT_TRUE(rig->run(5, [&] {
                return other_heard("upsert", [&](const Json& e) {
                    // Others know the LAN host as 1, while an online player is known by the id its
                    // own client reports.
                    return e["id"] == (GetParam() == NetRole::lan_host ? 1 : me) && e["info"]["pvp"] == true;
                });
            })) << "the other player never saw the flag";
            break;
        case NetRole::lan_client:
            EXPECT_TRUE(rig->run(5, [&] {
                return host_heard("_srv_info", [](const Json& a) { return a[0]["pvp"] == true; });
            })) << "the host never heard the flag";
            break;
    }
}

TEST_P(ActivityLinks, TheQuestGuideLeadsToTheFirstQuestsTarget) {
    const Spots& s = at();
    ASSERT_NE(enter("Pencari", s.town, s.beside_town), nullptr);
    const Json& book = Quests::book();
    ASSERT_TRUE(book.is_object() && !book.empty());
    const std::string first = book.begin().key();
    // The quest is accepted before it is pinned, so the guide has a running quest to lead to.
    ASSERT_TRUE(Quests::accept(Inventory::instance(), first));
    QuestGuide& guide = *acts().quest_guide;
    guide.set_enabled(true);
    guide.set_pin(first);
    // A target without points would mean that the guide knows the goal but found no path, so both
    // are required.
    ASSERT_TRUE(rig->run(5, [&] { return guide.target().has_value() && !guide.points().empty(); }))
        << "no way to the quest's target";
}

// Six tests in four roles make 24 cases. The role's name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Roles, ActivityLinks,
                         ::testing::Values(NetRole::offline, NetRole::lan_host, NetRole::lan_client, NetRole::online),
                         [](const ::testing::TestParamInfo<NetRole>& i) { return std::string(test::role_name(i.param)); });

}  // namespace
}  // namespace tavri
