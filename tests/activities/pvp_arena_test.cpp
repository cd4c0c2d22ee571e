/*
 * Walks a player through the arena's whole visit: the gate's question, the step in, the exit lock,
 * the PvP flag that goes on and off by itself, and a death inside. The tests call the step rule
 * directly and then push the fake clock or the movement forward by hand, so nothing here waits for
 * real time. Entering has two halves: the first step is refused and opens a box, and the box's OK
 * makes the step. Flag changes happen in the ticks, so a test must tick after a move before it
 * looks at the flag.
 */
#include <gtest/gtest.h>

#include "engine/ui/label.hpp"
#include "support/held_input.hpp"
#include "world/player_damage.hpp"
#include "pvp_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using test::PvpTest;

class PvpArenaTest : public PvpTest {
protected:
    Inventory& inv = Inventory::instance();

    // On the gate (11,0), the engine clock well past its start.
    void at_gate() {
        start();
        clock.advance(100);
        place({11, 0});
    }
    // Through the confirmation into the arena.
    void enter() {
        // The refused step is the expected result here, since it is what opens the box. A failed
        // ASSERT leaves this helper but not the test that called it.
        at_gate();
        ASSERT_FALSE(step({1, 0}));
        ASSERT_EQ(boxes.size(), 1u);
        boxes[0].on_ok();
        w->movement().advance(PlayerMovement::MOVE_TIME);
        ASSERT_EQ(w->movement().tile_pos, (Cell{12, 0}));
    }
};

TEST_F(PvpArenaTest, EnteringAsksFirstThenStartsTheExitLock) {
    at_gate();
    // A longer walk is queued so that the test can see it dropped; the box must not open with
    // steps still waiting behind it.
    w->movement().path = {Cell{12, 0}, Cell{13, 0}};
    EXPECT_FALSE(step({1, 0}));
    EXPECT_TRUE(w->movement().path.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Arena PvP");
    EXPECT_EQ(boxes[0].ok, "Masuk");
    EXPECT_NE(boxes[0].body.find("keluar setelah [color=#ff7ad0]2 menit[/color]"), std::string::npos);
    EXPECT_NE(boxes[0].body.find("berkurang 10%."), std::string::npos);
    EXPECT_NE(boxes[0].body.find("di bawah 5% durabilitas"), std::string::npos);

    boxes[0].on_ok();
    EXPECT_TRUE(w->input_free());
    EXPECT_FALSE(pvp->arena_pass);  // used up by the step
    w->movement().advance(PlayerMovement::MOVE_TIME);
    EXPECT_EQ(w->movement().tile_pos, (Cell{12, 0}));
    EXPECT_EQ(last_line(), "Masuk Arena PvP. Kamu baru bisa keluar setelah 120 detik.");
    EXPECT_EQ(w->chat_lines().back().color, "#ff7ad0");
    EXPECT_EQ(pvp->arena_lock_left(), 120);
}

TEST_F(PvpArenaTest, CancellingStepsBackAndAnotherWindowRefusesQuietly) {
    at_gate();
    EXPECT_FALSE(step({1, 0}));
    boxes[0].on_cancel();
    w->movement().advance(PlayerMovement::MOVE_TIME);
    EXPECT_TRUE(w->input_free());
    // Cancelling moves the player one tile west of the gate at (11,0), so they no longer stand
    // next to the arena's edge.
    EXPECT_EQ(w->movement().tile_pos, (Cell{10, 0}));
    EXPECT_EQ(last_line(), "Batal masuk Arena PvP.");

    place({11, 0});
    // While this object lives the world's input is taken, so the same step is refused without a
    // second box.
    test::HeldInput held(*w);
    EXPECT_FALSE(step({1, 0}));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PvpArenaTest, TheLockRefusesStepsOutAndRepeatsItsMessageAtMostEveryOneAndAHalfSeconds) {
    enter();
    const size_t before = line_count();
    int said = 0;
    // A held key tries a step every frame for three seconds.
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(step({-1, 0}));
        clock.advance(0.1);
        said = int(line_count() - before);
    }
    // The tries run from 0.0 to 2.9 s. The message comes at 0 and again about 1.5 s later; a third
    // would need a try at about 3 s, after the loop's end.
    EXPECT_EQ(said, 2);
    EXPECT_EQ(last_line().rfind("Belum bisa keluar dari Arena PvP: tunggu ", 0), 0u);
    EXPECT_EQ(floats().back().text.rfind("Tunggu ", 0), 0u);
    EXPECT_EQ(floats().back().size, 13);

    // With the loop's 3 s this makes 121 s inside, just past the 120 s lock. The step out then
    // also puts the entry time back to -1.
    clock.advance(118);
    EXPECT_EQ(pvp->arena_lock_left(), 0);
    EXPECT_TRUE(step({-1, 0}));
    EXPECT_EQ(pvp->arena_enter_t, -1.0);
}

TEST_F(PvpArenaTest, InsideTheFlagGoesOnByItselfAndOffAgainOutside) {
    enter();
    pvp->tick();
    EXPECT_TRUE(inv.pvp);
    EXPECT_TRUE(pvp->arena_auto);
    EXPECT_EQ(published, std::vector<bool>{true});
    ASSERT_FALSE(floats().empty());
    EXPECT_EQ(floats().back().text, "PvP AKTIF");

    clock.advance(121);
    ASSERT_TRUE(step({-1, 0}));
    pvp->tick_arena();
    EXPECT_FALSE(inv.pvp);  // the 900 s minimum does not hold this one back
    EXPECT_FALSE(pvp->arena_auto);
    EXPECT_EQ(last_line(), "Keluar dari Arena PvP: PvP dimatikan.");
    EXPECT_EQ(published.back(), false);
}

TEST_F(PvpArenaTest, AFightJustBeforeLeavingKeepsTheFlag) {
    enter();
    pvp->tick();
    clock.advance(121);
    // A fight ten seconds old outweighs the automatic switch-off. The flag stays on but stops
    // being the arena's, so arena_auto goes false and the ordinary lock of 900 s decides from then
    // on.
    pvp->last_combat = Pvp::now() - 10;
    ASSERT_TRUE(step({-1, 0}));
    pvp->tick_arena();
    EXPECT_TRUE(inv.pvp);
    EXPECT_FALSE(pvp->arena_auto);
    EXPECT_EQ(last_line(), "PvP tetap aktif karena kamu masih dalam pertarungan (aturan biasa berlaku).");
    // The ordinary lock counts from the arena's switch-on.
    EXPECT_EQ(pvp->lock_left(), 900 - 121);
}

TEST_F(PvpArenaTest, ZoneLabelShowsTheArenaAndItsCountdown) {
    enter();
    engine::Control hud;
    pvp->build_hud(hud);
    EXPECT_EQ(pvp->zone_label()->text(), "Arena PvP  (keluar 120 dtk)");
    // 118.8 s remain and the label reads 119, so the countdown rounds up. The text changes in
    // tick_arena, not with the clock itself.
    clock.advance(1.2);
    pvp->tick_arena();
    EXPECT_EQ(pvp->zone_label()->text(), "Arena PvP  (keluar 119 dtk)");
}

TEST_F(PvpArenaTest, ASavedPositionInsideHasNoLockAndTheFlagGoesOnAtOnce) {
    start();
    // Placing the player inside skips the gate, so no entry time is set and both steps west go
    // through at once.
    place({13, 1});
    pvp->tick();
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(pvp->arena_lock_left(), 0);
    EXPECT_TRUE(step({-1, 0}) && step({-1, 0}));
    EXPECT_EQ(w->movement().tile_pos, (Cell{11, 1}));
}

TEST_F(PvpArenaTest, DyingInsideCostsDurabilityOnly) {
    enter();
    inv.equip["weapon"] = 97;
    inv.equip_dur["weapon"] = 50;
    inv.bag[0] = BagEntry{99, 1, 12};
    inv.bag[1] = BagEntry{99, 1, 40};
    inv.gold = 77;

    w->damage().player_die();
    // The loss is ten points, not a tenth of what is left: 50 becomes 40, and the second bag entry
    // goes from 40 to 30.
    EXPECT_EQ(inv.slot_dur("weapon"), 40);
    EXPECT_FALSE(inv.bag[0].has_value());  // 12 - 10 falls below the break mark
    EXPECT_EQ(inv.bag[1]->dur, 30);
    EXPECT_EQ(inv.gold, 77);
    // A death without a named killer leaves the count of PvP deaths unset; the second death below
    // names Raka and makes it 1.
    EXPECT_FALSE(inv.stats.pd.has_value());
    EXPECT_EQ(last_line(), "Kalah di Arena PvP. XP, emas & barang aman; durabilitas berkurang: Pedang Latihan 40%, "
                           "Baju Kain PECAH.");
    EXPECT_EQ(pvp->arena_enter_t, -1.0);

    // The player has to be alive again before a second death can be played through.
    w->player_dead = false;
    w->damage().pvp_killer = "Raka";
    w->damage().player_die();
    EXPECT_EQ(inv.stats.pd, 1);
    EXPECT_EQ(last_line().rfind("Kalah di Arena PvP oleh Raka. ", 0), 0u);
    EXPECT_EQ(inv.xp, 0);
}

}  // namespace
}  // namespace tavri
