#include <gtest/gtest.h>

#include "activities/activity_set.hpp"
#include "net/net.hpp"
#include "server/net_server_link.hpp"
#include "server/server_core.hpp"
#include "server/server_world.hpp"
#include "activity_world_fixture.hpp"
#include "pvp_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using test::PvpTest;

TEST_F(PvpTest, ZoneOfACellFollowsTheMapThenTheTownThenTheFloor) {
    start();
    // Floors sit on x 20.. (outside the strip): the floor's own number, raised to 0.
    pvp->floor_zone = [](Cell c) -> std::optional<int> {
        if (c.x < 20) return std::nullopt;
        return c.x == 20 ? -1 : c.x == 21 ? 2 : 5;
    };
    struct Case {
        Cell cell;
        int zone;
    } cases[] = {
        {{0, 0}, -1}, {{2, 4}, -1},  // town
        {{1, 0}, 1},                 // a yellow cell inside the town is a PvP cell
        {{3, 2}, 0},  {{10, 0}, 0}, {{-5, -5}, 0},  // blue, also off the map
        {{4, 0}, 1},  {{6, 3}, 2},  {{9, 4}, 3},
        {{4, 4}, 3},                 // listed yellow and black: the last key wins
        {{12, 1}, 2},
        {{20, 0}, 0},                // a floor marked -1 is blue, not safe
        {{21, 0}, 2}, {{22, 0}, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(pvp->zone_at(c.cell), c.zone) << c.cell.x << "," << c.cell.y;
}

TEST_F(PvpTest, MalformedZoneListsAddNothing) {
    start();
    engine::Json m = engine::Json::parse(R"({"pvp_zones": {"red": [[1], "x", [2, "b"], {"x": 1}, [30, 30]],
                                                          "black": 7}})");
    const size_t before = pvp->zones().cells.size();
    pvp->load_zones(m, {100, 0});
    EXPECT_EQ(pvp->zones().cells.size(), before + 1);
    EXPECT_EQ(pvp->zone_at({130, 30}), 2);  // shifted by the origin
    pvp->load_zones(engine::Json::parse(R"({"pvp_zones": [[1, 2]]})"));
    EXPECT_EQ(pvp->zones().cells.size(), before + 1);
}

TEST_F(PvpTest, ZoneNamesComeFromTheSettingsOrDefault) {
    start();
    EXPECT_EQ(pvp->zone_name(2), "Zona Merah");
    EXPECT_EQ(pvp->zone_name(7), "Zona");
    EXPECT_EQ(pvp->zone_color(7), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(pvp->zone_info(-1).desc, "Kota.");
    // A table that is not an object keeps every default.
    Pvp bare(*w, PvpSettings(engine::Json::array({1, 2})));
    EXPECT_EQ(bare.zone_name(1), "Zona");
    EXPECT_DOUBLE_EQ(bare.num("pvp_damage_mult", 0.7), 0.7);
    EXPECT_EQ(bare.arena_name(), "Arena PvP");
}

TEST_F(PvpTest, RuleCheckTakesTheLowerZoneAndTheFlags) {
    start();
    const std::string town = "Zona Aman: tidak ada PvP di dalam kota.";
    const std::string blue = "Zona Biru: tidak ada PvP di sini.";
    const std::string yellow_off = "Zona Kuning: aktifkan PvP dulu (tombol PvP) atau lawan harus mengaktifkan PvP.";
    const std::string red_off = "Zona Merah: aktifkan PvP dulu (tombol PvP) atau lawan harus mengaktifkan PvP.";
    struct Case {
        Cell a, b;
        bool a_on, b_on;
        std::string answer;
    } cases[] = {
        {{0, 0}, {6, 0}, true, true, town},       // the town can neither hit nor be hit
        {{6, 0}, {0, 0}, true, true, town},
        {{3, 0}, {8, 0}, true, true, blue},       // blue beside black: blue decides
        {{10, 0}, {10, 1}, true, true, blue},
        {{4, 0}, {6, 0}, false, false, yellow_off},  // yellow and red: yellow's rule
        {{6, 0}, {7, 1}, false, false, red_off},
        {{4, 0}, {6, 0}, true, false, ""},        // either flag is enough
        {{6, 0}, {6, 1}, false, true, ""},
        {{8, 0}, {9, 3}, false, false, ""},       // black: always
        {{1, 0}, {4, 1}, false, true, ""},        // the yellow cell in town fights
        {{12, 0}, {13, 1}, false, false, ""},     // both in the arena: whatever the flags
        {{12, 0}, {7, 0}, false, false, red_off}, // one foot outside: the zone rule again
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvp->rule_check(c.a, c.b, c.a_on, c.b_on), c.answer)
            << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
}

TEST_F(PvpTest, ArenaIsTheConnectedPocketOfItsInsideCell) {
    start();
    EXPECT_EQ(pvp->arena_cells().size(), 4u);
    for (Cell c : {Cell{12, 0}, Cell{13, 0}, Cell{12, 1}, Cell{13, 1}}) EXPECT_TRUE(pvp->in_arena(c));
    EXPECT_FALSE(pvp->in_arena({6, 0}));  // red too, but not joined to the pocket
    EXPECT_EQ(pvp->arena_gate(), (Cell{11, 0}));
}

TEST_F(PvpTest, ArenaFloodStaysInsideItsZoneNumber) {
    // Inside on the red band: the flood runs through the red band only, not into the
    // yellow and black bands beside it.
    start(settings(R"({"gate": [5, 0], "inside": [6, 2]})"));
    EXPECT_EQ(pvp->arena_cells().size(), 10u);
    EXPECT_TRUE(pvp->in_arena({7, 4}));
    EXPECT_FALSE(pvp->in_arena({5, 2}));
    EXPECT_FALSE(pvp->in_arena({8, 2}));
}

TEST_F(PvpTest, NoArenaWithoutARecordOrOffTheZoneCells) {
    for (const char* arena : {static_cast<const char*>(nullptr), "{}", R"({"gate": [3, 0], "inside": [3, 1]})",
                              R"({"gate": [3, 0], "inside": [0, 1]})", R"({"inside": "x"})"}) {
        start(settings(arena));
        EXPECT_TRUE(pvp->arena_cells().empty()) << (arena ? arena : "none");
        EXPECT_EQ(pvp->rule_check({12, 0}, {13, 0}, false, false),
                  "Zona Merah: aktifkan PvP dulu (tombol PvP) atau lawan harus mengaktifkan PvP.");
    }
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

using PvpInWorldTest = test::ActivityWorldTest;

TEST_F(PvpInWorldTest, TheWorldBuildsItsZonesAndAsksThemForTheMovementAndTheFrame) {
    World* w = enter_map(test::PvpTest::strip_map());
    ASSERT_TRUE(w && w->built());
    ActivitySet* set = ActivitySet::of(*w);
    ASSERT_TRUE(set && set->pvp);
    EXPECT_EQ(set->zone_at({1, 0}), 1);
    EXPECT_EQ(set->zone_at({0, 0}), -1);
    EXPECT_EQ(set->zone_at({8, 0}), 3);
    // The packaged settings' arena lies on the packaged map, not on this strip.
    EXPECT_TRUE(set->pvp->arena_cells().empty());
    // The frame runs the PvP tick: walking into the black band forces the flag on.
    Inventory::instance().pvp = false;
    w->movement().place({8, 2});
    frame(0.016);
    EXPECT_TRUE(Inventory::instance().pvp);
    EXPECT_TRUE(static_cast<bool>(w->movement().hooks.step_gate));
    Inventory::instance().pvp = false;
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

TEST_F(PvpInWorldTest, TheDedicatedServersRulesReadTheWorldsSettingsAndArena) {
    NetServerLink::install(net());
    ASSERT_EQ(net().start_server(engine::Json{{"port", 0}, {"max_players", 4}}), Net::Error::ok);
    auto* core = dynamic_cast<ServerCore*>(net().srv());
    ASSERT_TRUE(core);
    engine::Json map = test::PvpTest::strip_map();
    World* w = enter_map(map);
    ASSERT_TRUE(w && w->built());
    ASSERT_EQ(w->mode(), World::Mode::server);
    ASSERT_TRUE(core->world);
    EXPECT_DOUBLE_EQ(core->world->pvp_num("min_on_time", 1), 900);
    EXPECT_DOUBLE_EQ(core->world->pvp_num("no_such_key", 4.5), 4.5);
    // The packaged arena's inside cell is not a zone cell of this strip.
    EXPECT_FALSE(core->world->in_arena({129, 126}));
    // The world goes first: the core forgets it.
    tree.change_scene_to(std::make_unique<engine::Node>("other"));
    frame(0);
    EXPECT_EQ(core->world, nullptr);
    net().stop();
}

}  // namespace
}  // namespace tavri
