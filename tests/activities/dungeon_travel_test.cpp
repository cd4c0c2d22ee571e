/*
 * Drives dungeon travel by hand: a test places the player on a trigger cell, reports it with
 * on_step, then feeds time through process in 0.05 s steps. What follows is read from the dungeon
 * (cur, active, busy), the travel overlay and menu, and the world's position, chat and camera. A
 * trip that needs a choice stops at a menu until it is answered, while the others start their fade
 * at once. The character is the Inventory singleton, so its level, pvp and last_dg are shared with
 * the code under test.
 */
#include <gtest/gtest.h>

#include "activities/dungeon.hpp"
#include "activities/dungeon_menu.hpp"
#include "activities/dungeon_travel.hpp"
#include "core/inventory.hpp"
#include "engine/ui/label.hpp"
#include "dungeon_fixture.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_effects.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;
using Travel = DungeonTravel;

class DungeonTravelTest : public test::DungeonTest {
protected:
    void SetUp() override {
        test::DungeonTest::SetUp();
        // Level 1 keeps the portal with min_level 9 shut. The singleton outlives a test, and one
        // test here raises the level to 9.
        Inventory::instance().level = 1;
    }
    void run(double seconds) {
        // The 1e-9 absorbs the rounding that builds up in t, which could otherwise add one step
        // too many. For run(0.1) the loop runs at t = 0 and t = 0.05 and stops.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) dg->process(0.05);
    }
    std::string last_line() const { return w->chat_lines().empty() ? "" : w->chat_lines().back().text; }
    void stand_on(Cell c) { w->movement().place(c); }
    // Arrives in the dungeon's first floor through the gate.
    void enter_first() {
        stand_on({2, 2});
        dg->on_step({2, 2});
        // 2.1 s covers a whole trip: the move comes between 0.65 and 0.75 s, then a 0.4 s wait and
        // a 0.9 s fade in.
        run(2.1);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(dg->cur, 0);
    }
};

// The floors cover y 0 to 59 and 70 to 129, so they do not overlap. Tests rely on the order of the
// portals: index 0 is open to level 1, index 1 needs level 9. The second floor is lazy, so it
// stays unbuilt until something needs it.
const char* const TWO_FLOORS = R"([
    {"origin": [40, 0], "size": [100, 60], "seed": 7, "down": true, "music": 5,
     "portals": [{"room": 0.5, "name": "Atas"}, {"room": 1.0, "name": "Tinggi", "min_level": 9}]},
    {"origin": [40, 70], "size": [100, 60], "seed": 8, "name": "Lantai Dua", "lazy": true,
     "portals": [{"room": 0.5, "name": "Bawah"}]}])";

TEST_F(DungeonTravelTest, AGateTakesThePlayerInAndTheExitOutWithTheStairsTimings) {
    Dungeon& d = make(table(TWO_FLOORS));
    stand_on({2, 2});
    d.on_step({2, 2});
    // The lock is set within on_step itself, before any time passes.
    EXPECT_TRUE(d.busy);
    EXPECT_FALSE(w->input_free());
    run(0.65);
    // The player is still outside while the screen is nearly dark, so the jump itself is hidden by
    // the fade.
    EXPECT_EQ(d.cur, -1);
    EXPECT_GT(d.travel().overlay().fade.a, 0.8f);
    run(0.1);
    EXPECT_EQ(d.cur, 0);
    EXPECT_TRUE(d.active);
    EXPECT_EQ(w->movement().tile_pos, d.floors[0].spawn_cell);
    EXPECT_TRUE(Inventory::instance().last_dg);
    EXPECT_EQ(last_line(), "Memasuki Gua Uji...");
    // The limits are optional, so the test has to stop here if they are missing; the next lines
    // dereference them.
    ASSERT_TRUE(w->cam().limits.has_value());
    const auto r = d.floors[0].wide_rect();
    // Camera limits are in pixels and the floor's rect is in cells of 64 pixels, so x = 40 cells
    // would be 2560.
    EXPECT_EQ(w->cam().limits->x, float(r.x * 64));
    EXPECT_EQ(w->cam().limits->w, float(r.w * 64));
    EXPECT_TRUE(d.travel().overlay().dark.visible);
    run(1.2);  // 0.4 s wait and most of the 0.9 s fade in
    EXPECT_TRUE(d.busy);
    EXPECT_EQ(d.travel().overlay().banner, "Gua Uji");
    run(0.15);
    EXPECT_FALSE(d.busy);
    EXPECT_TRUE(w->input_free());
    EXPECT_EQ(d.travel().overlay().fade.a, 0.f);

    // The exit of a cave's first floor leads to the cell below the gate...
    stand_on(d.floors[0].exit_cell);
    d.on_step(d.floors[0].exit_cell);
    run(2.1);
    EXPECT_EQ(d.cur, -1);
    EXPECT_FALSE(d.active);
    EXPECT_EQ(w->movement().tile_pos, (Cell{2, 3}));
    EXPECT_EQ(last_line(), "Kembali ke dunia luar.");
    EXPECT_FALSE(Inventory::instance().last_dg);
    EXPECT_FALSE(d.travel().overlay().dark.visible);

    // ... or onto the gate when that cell is blocked.
    enter_first();
    // The way out is chosen on leaving, so blocking the cell after the player has gone in still
    // counts.
    w->grid().blocked.insert({2, 3});
    stand_on(d.floors[0].exit_cell);
    d.on_step(d.floors[0].exit_cell);
    run(2.1);
    EXPECT_EQ(w->movement().tile_pos, (Cell{2, 2}));
}

TEST_F(DungeonTravelTest, StairsLeadDownAndTheWayUpLandsBesideThem) {
    Dungeon& d = make(table(TWO_FLOORS));
    enter_first();
    const Cell down = d.floors[0].down_cell;
    ASSERT_FALSE(G::is_none(down));
    EXPECT_TRUE(d.floors[1].lazy);
    stand_on(down);
    d.on_step(down);
    run(2.1);
    EXPECT_EQ(d.cur, 1);
    // Travelling to the floor built it.
    EXPECT_FALSE(d.floors[1].lazy);
    EXPECT_EQ(w->movement().tile_pos, d.floors[1].spawn_cell);
    EXPECT_EQ(d.working(), 1);
    EXPECT_EQ(d.exit_cell(), d.floors[1].exit_cell);

    stand_on(d.floors[1].exit_cell);
    d.on_step(d.floors[1].exit_cell);
    run(2.1);
    EXPECT_EQ(d.cur, 0);
    const Cell at = w->movement().tile_pos;
    // A distance of 1 means a direct neighbour, not a diagonal one and not the stairs themselves.
    EXPECT_EQ(std::abs(at.x - down.x) + std::abs(at.y - down.y), 1);
    EXPECT_TRUE(d.floors[0].holds(at));
}

TEST_F(DungeonTravelTest, PortalsRefuseLowLevelsAndTheMenuTravelsToAnother) {
    Dungeon& d = make(table(TWO_FLOORS));
    enter_first();
    // Both cells are copied before the travel, since building a further floor may add portals to
    // the list.
    const Cell high = d.all_portals[1].cell, low = d.all_portals[0].cell;
    ASSERT_EQ(d.all_portals[1].min_level, 9);

    stand_on(high);
    d.on_step(high);
    EXPECT_EQ(last_line(), "Portal ini membutuhkan level 9 (levelmu 1).");
    ASSERT_FALSE(w->effects().floats().empty());
    EXPECT_EQ(w->effects().floats().back().text, "Butuh Lv 9");
    // The refused player is put one cell below the portal, and no fade or lock begins.
    EXPECT_EQ(w->movement().tile_pos, (Cell{high.x, high.y + 1}));
    EXPECT_FALSE(d.busy);

    stand_on(low);
    d.on_step(low);
    EXPECT_EQ(d.travel().menu(), Travel::Menu::portal);
    EXPECT_TRUE(d.busy);
    EXPECT_FALSE(w->input_free());
    // Floor 1 is not built yet: its portal is not known.
    EXPECT_EQ(d.travel().destinations(), std::vector<int>{1});
    // A portal above the player's level is still listed, but its button is disabled and the
    // tooltip gives the reason.
    ASSERT_NE(d.menu(), nullptr);
    ASSERT_EQ(d.menu()->buttons().size(), 1u);
    EXPECT_TRUE(d.menu()->buttons()[0]->disabled);
    EXPECT_EQ(d.menu()->buttons()[0]->tooltip, "Butuh level 9");
    d.on_step(low);  // busy: nothing
    // The argument is an index into all_portals, not a button's position. Calling it directly
    // passes by the disabled button and shows that the pick checks the level itself and leaves the
    // menu open.
    d.travel().menu_pick(1);
    EXPECT_EQ(last_line(), "Butuh level 9 untuk portal itu.");
    EXPECT_EQ(d.travel().menu(), Travel::Menu::portal);

    // The level is raised while the menu is open, and the next pick goes by the new value.
    Inventory::instance().level = 9;
    d.travel().menu_pick(1);
    EXPECT_EQ(d.travel().menu(), Travel::Menu::none);
    EXPECT_EQ(d.menu(), nullptr);
    run(0.5);
    EXPECT_EQ(w->movement().tile_pos, low);  // the portal fade takes 0.55 s
    run(0.1);
    EXPECT_EQ(w->movement().tile_pos, d.all_portals[1].landing);
    EXPECT_EQ(last_line(), "Melewati portal...");
    run(1.4);
    EXPECT_FALSE(d.busy);

    // Closing the menu steps the player off the portal.
    stand_on(low);
    d.on_step(low);
    ASSERT_NE(d.menu(), nullptr);
    d.menu()->cancel_button()->pressed.emit();
    EXPECT_FALSE(d.busy);
    EXPECT_TRUE(w->input_free());
    EXPECT_EQ(w->movement().tile_pos, (Cell{low.x, low.y + 1}));
}

TEST_F(DungeonTravelTest, ZoneWarningsFromTheWorldAndOnlyUpwardsBetweenFloors) {
    Dungeon& d = make(table(R"([
        {"origin": [40, 0], "size": [100, 60], "seed": 7, "down": true, "pvp_zone": 0},
        {"origin": [40, 70], "size": [100, 60], "seed": 8, "down": true, "pvp_zone": 2},
        {"origin": [40, 140], "size": [100, 60], "seed": 9, "pvp_zone": 1}])"));
    // Ground outside the floors counts as zone 0. The first gate therefore leads from zone 0 to
    // zone 0 and still warns, because it comes from the world; between floors the zone number has
    // to rise.
    d.zone_at = [&d](Cell c) {
        const int f = d.floor_at(c);
        return f < 0 ? 0 : d.floor_zone(f);
    };
    d.zone_name = [](int z) { return "Zona " + std::to_string(z); };
    d.zone_info = [](int) { return "hati-hati"; };

    stand_on({2, 2});
    d.on_step({2, 2});
    EXPECT_EQ(d.travel().menu(), Travel::Menu::zone_warning);
    EXPECT_EQ(last_line(), "Peringatan: Zona 0 di depan - hati-hati");
    ASSERT_NE(d.menu(), nullptr);
    EXPECT_EQ(d.menu()->buttons()[0]->text, "Masuk");
    d.menu()->cancel_button()->pressed.emit();
    EXPECT_EQ(last_line(), "Batal masuk Zona 0.");
    // Cancelling puts the player below the gate at {2, 2} and frees the lock.
    EXPECT_EQ(w->movement().tile_pos, (Cell{2, 3}));
    EXPECT_FALSE(d.busy);

    stand_on({2, 2});
    d.on_step({2, 2});
    d.travel().warning_enter();
    run(2.1);
    EXPECT_EQ(d.cur, 0);
    EXPECT_EQ(d.travel().overlay().banner, "Gua Uji\nZona 0");

    // Zone 0 to zone 2 warns; zone 2 to zone 1 does not.
    stand_on(d.floors[0].down_cell);
    d.on_step(d.floors[0].down_cell);
    EXPECT_EQ(d.travel().menu(), Travel::Menu::zone_warning);
    d.travel().warning_enter();
    run(2.1);
    ASSERT_EQ(d.cur, 1);
    stand_on(d.floors[1].down_cell);
    d.on_step(d.floors[1].down_cell);
    // Going from 2 to 1 opens no menu, so the trip runs without a call to warning_enter.
    EXPECT_EQ(d.travel().menu(), Travel::Menu::none);
    run(2.1);
    EXPECT_EQ(d.cur, 2);
}

TEST_F(DungeonTravelTest, TheWarningTellsThePvpFlagOnlyForTheFlagZones) {
    // The second floor has a gate of its own at {4, 1}, so both zones can be reached straight from
    // the world.
    Dungeon& d = make(table(R"([
        {"origin": [40, 0], "size": [48, 34], "seed": 1, "pvp_zone": 1},
        {"origin": [40, 40], "size": [48, 34], "seed": 2, "pvp_zone": 3, "gate": [4, 1]}])"));
    d.zone_name = [](int z) { return "Zona " + std::to_string(z); };
    d.zone_info = [](int) { return "aturan"; };
    auto warning_text = [&] {
        std::string all;
        // Looks at the menu's direct children alone and puts a bar after each text, so that a
        // match cannot run across two labels.
        for (const auto& c : d.menu()->children())
            if (auto* l = dynamic_cast<engine::Label*>(c.get())) all += l->text() + "|";
        return all;
    };
    Inventory::instance().pvp = true;
    for (const auto& [gate, zone] : {std::pair<Cell, int>{{2, 2}, 1}, {{4, 1}, 3}}) {
        stand_on(gate);
        d.on_step(gate);
        ASSERT_NE(d.menu(), nullptr) << zone;
        const std::string text = warning_text();
        EXPECT_NE(text.find("ZONA " + std::to_string(zone)), std::string::npos) << text;
        // Compares two truths: the flag line has to be there for zone 1 and has to be missing for
        // zone 3.
        EXPECT_EQ(text.find("PvP-mu saat ini: AKTIF.") != std::string::npos, zone == 1) << text;
        d.travel().warning_cancel();
        EXPECT_EQ(d.menu(), nullptr);
    }
    Inventory::instance().pvp = false;
}

TEST_F(DungeonTravelTest, SilentEntryAndInstantLeaveSkipTheTravel) {
    Dungeon& d = make(table(TWO_FLOORS));
    // The count is compared after entering and leaving, to show that neither wrote to the chat.
    const size_t lines = w->chat_lines().size();
    d.leave_instant();  // outside: nothing
    EXPECT_FALSE(d.active);
    // No process call follows: the floor is built, entered and framed by the camera within this
    // call.
    d.enter_silent(1);
    EXPECT_TRUE(d.active);
    EXPECT_EQ(d.cur, 1);
    EXPECT_FALSE(d.busy);
    EXPECT_FALSE(d.floors[1].lazy);
    EXPECT_EQ(w->cam().limits->y, float(d.floors[1].wide_rect().y * 64));
    d.leave_instant();
    EXPECT_FALSE(d.active);
    EXPECT_EQ(d.cur, -1);
    EXPECT_EQ(w->chat_lines().size(), lines);
    const auto& b = w->map().bounds;
    // Outside, the camera goes back to the map's bounds, widened by two cells on the left.
    EXPECT_EQ(w->cam().limits->x, float((b.x - 2) * 64));

    // Nothing triggers while the player is dead.
    w->player_dead = true;
    stand_on({2, 2});
    d.on_step({2, 2});
    EXPECT_FALSE(d.busy);
}

}  // namespace
}  // namespace tavri
