/*
 * Drives the player's PvP flag through the toggle, the warning box, zone changes and a server
 * answer, then checks Inventory, the chat, the floating texts and the HUD. The tests advance the
 * clock themselves and then call tick() or toggle(), which bring the button text up to date. The
 * flag and its start time live in the shared Inventory, which start() resets before each fixture
 * test. The clock format and the skull mark are tested without a world, through static functions
 * of Pvp.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "activities/pvp_mark.hpp"
#include "pvp_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using test::PvpTest;

class PvpFlagTest : public PvpTest {
protected:
    // TearDown resets pvp while this member still exists, so the PvP object can take its controls
    // out of a live parent.
    engine::Control hud;
    Inventory& inv = Inventory::instance();

    // start() has to come first because it creates pvp and puts the player on blue ground.
    // build_hud fills both controls at once, without a tick.
    void start_hud() {
        start();
        pvp->build_hud(hud);
        ASSERT_TRUE(pvp->button() && pvp->zone_label());
    }
    std::string button() const { return pvp->button()->text; }
};

TEST_F(PvpFlagTest, HudControlsAreNamedAndFilled) {
    start_hud();
    EXPECT_EQ(pvp->zone_label()->name, "PvpZone");
    EXPECT_EQ(pvp->button()->name, "BtnPvp");
    EXPECT_EQ(pvp->zone_label()->text(), "Zona Biru");
    EXPECT_EQ(pvp->zone_label()->tooltip, "Tanpa PvP.");
    EXPECT_EQ(button(), "PvP: MATI");
    EXPECT_NE(pvp->button()->tooltip.find("15 menit kemudian"), std::string::npos);
}

TEST_F(PvpFlagTest, HudControlsLeaveWithThePvpObject) {
    start_hud();
    ASSERT_EQ(hud.children().size(), 2u);
    pvp.reset();
    EXPECT_TRUE(hud.children().empty()) << "a second PvP object would draw its display over these";
}

// min_on_time is 900 s, so the button starts at 15:00. One second leaves 899 s, shown as 14:59,
// and another 899 s brings lock_left to 0, where the countdown gives way to AKTIF.
TEST_F(PvpFlagTest, SwitchingOnLocksForTheMinimumAndCountsDownOnTheButton) {
    start_hud();
    pvp->apply_toggle();
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(inv.pvp_since, engine::unix_time());
    EXPECT_EQ(last_line(),
              "PvP DIAKTIFKAN: kamu bisa menyerang & diserang pemain lain di zona kuning/merah. PvP baru bisa "
              "dimatikan setelah 15 menit.");
    // Switching on publishes exactly once, with the arena mark off.
    EXPECT_EQ(published, std::vector<bool>{false});
    EXPECT_TRUE(pvp->own_mark());
    EXPECT_EQ(button(), "PvP: 15:00");
    clock.advance(1);
    pvp->tick();
    EXPECT_EQ(button(), "PvP: 14:59");
    clock.advance(899);
    pvp->tick();
    EXPECT_EQ(pvp->lock_left(), 0);
    EXPECT_EQ(button(), "PvP: AKTIF");
}

// Two separate holds keep the flag on: the minimum time since switching on and the time since the
// last fight. After 10 s, 900 - 10 = 890 s remain, which is 14:50 in both the chat and the
// floating text.
TEST_F(PvpFlagTest, PressingWhileLockedOrFightingKeepsTheFlagOn) {
    start_hud();
    pvp->apply_toggle();
    clock.advance(10);
    pvp->toggle();
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(last_line(), "PvP baru bisa dimatikan 15 menit setelah diaktifkan. Sisa waktu: 14:50.");
    ASSERT_FALSE(floats().empty());
    EXPECT_EQ(floats().back().text, "PvP terkunci 14:50");
    EXPECT_EQ(floats().back().size, 14);

    // The lock is over; a hit 10 s ago still holds the flag for 5 s.
    clock.advance(900);
    // Set after the clock has moved, so the hit is 10 s old at the next press. With combat_timeout
    // 15 that leaves 5 s, and the press after clock.advance(5) succeeds.
    pvp->last_combat = Pvp::now() - 10;
    pvp->toggle();
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(last_line(), "Masih dalam pertarungan PvP. PvP bisa dimatikan 5 detik lagi.");
    clock.advance(5);
    pvp->toggle();
    EXPECT_FALSE(inv.pvp);
    EXPECT_EQ(last_line(), "PvP dimatikan.");
    EXPECT_EQ(button(), "PvP: MATI");
}

TEST_F(PvpFlagTest, SwitchingOnGoesThroughTheWarning) {
    start_hud();
    // With the flag off, toggle() only opens the box; the flag changes when on_ok runs.
    pvp->toggle();
    EXPECT_FALSE(inv.pvp);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Peringatan PvP!");
    EXPECT_EQ(boxes[0].ok, "Aktifkan PvP");
    EXPECT_EQ(boxes[0].cancel, "Batal");
    EXPECT_NE(boxes[0].body.find("tidak bisa dimatikan selama 15 menit"), std::string::npos);
    EXPECT_NE(boxes[0].body.find("\n\nYakin ingin mengaktifkan PvP?"), std::string::npos);
    boxes[0].on_ok();
    EXPECT_TRUE(inv.pvp);
    // A second confirmation of an old box does not switch it back off.
    boxes[0].on_ok();
    EXPECT_TRUE(inv.pvp);
}

TEST_F(PvpFlagTest, TheFirstZoneIsSilentLaterOnesAreAnnounced) {
    start_hud();
    place({1, 1});
    // start() runs no tick, so this is the first one and it takes the town as the known zone
    // without a notice.
    pvp->tick();
    const size_t quiet = line_count();
    EXPECT_TRUE(floats().empty());
    EXPECT_EQ(pvp->zone_label()->text(), "Zona Aman");

    place({3, 1});
    pvp->tick();
    EXPECT_EQ(last_line(), "Memasuki Zona Biru - Tanpa PvP.");
    EXPECT_EQ(line_count(), quiet + 1);
    ASSERT_EQ(floats().size(), 1u);
    EXPECT_EQ(floats()[0].text, "Zona Biru");
    EXPECT_EQ(floats()[0].size, 15);
    EXPECT_EQ(floats()[0].color, pvp->zone_color(0));
    pvp->tick();
    EXPECT_EQ(line_count(), quiet + 1);  // no change, no notice
}

TEST_F(PvpFlagTest, TheBlackZoneForcesTheFlagOn) {
    start_hud();
    // This tick makes blue the known zone, so that entering black afterwards counts as a change
    // and is announced.
    pvp->tick();
    place({8, 1});
    pvp->tick();
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(button(), "PvP: WAJIB");
    // The zone notice comes after the activation line, so the activation has to be looked for in
    // the whole chat.
    const auto l = lines();
    EXPECT_NE(std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.starts_with("PvP DIAKTIFKAN"); }),
              l.end());
    EXPECT_EQ(last_line(), "Memasuki Zona Hitam - Selalu.");
}

TEST_F(PvpFlagTest, StartingInTheBlackZoneSwitchesOnAtTheFirstFrameWithoutANotice) {
    start_hud();
    place({9, 3});
    pvp->tick();
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(last_line().find("Memasuki"), std::string::npos);
}

TEST_F(PvpFlagTest, AServerRefusalPutsTheFlagBack) {
    start_hud();
    // The server's start time replaces the local one. A 900 s lock counted from 1234 is long over,
    // so the button reads AKTIF and not a countdown.
    pvp->on_server_state(true, 1234);
    EXPECT_TRUE(inv.pvp);
    EXPECT_EQ(inv.pvp_since, 1234);
    EXPECT_EQ(last_line(), "Server: PvP belum bisa dimatikan.");
    EXPECT_EQ(button(), "PvP: AKTIF");
}

// Fractions are cut off, not rounded (7.9 gives 0:07), and negative times show as 0:00.
TEST(PvpClock, MinutesAndSeconds) {
    EXPECT_EQ(Pvp::mmss(900), "15:00");
    EXPECT_EQ(Pvp::mmss(7.9), "0:07");
    EXPECT_EQ(Pvp::mmss(-3), "0:00");
    EXPECT_EQ(Pvp::mmss(3599), "59:59");
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

TEST(PvpMarkTest, TheSkullIsMadeOnFirstShowAndOnlyToggledAfter) {
    engine::Node avatar("avatar");
    // Hiding a mark that was never shown must not create a node.
    Pvp::set_mark(avatar, false);
    EXPECT_EQ(avatar.child_count(), 0u);
    Pvp::set_mark(avatar, true);
    // This pointer is used to the end of the test, which works because later calls only change the
    // visibility of the same child.
    auto* mark = avatar.find_child_as<PvpMark>("PvpMark");
    ASSERT_TRUE(mark);
    ASSERT_TRUE(mark->sprite.texture);  // the packaged sheet holds it
    EXPECT_EQ(*mark->sprite.region, (engine::Rect{191, 409, 32, 29}));
    EXPECT_TRUE(mark->visible());
    EXPECT_EQ(mark->draw_layer(), 20);
    Pvp::set_mark(avatar, false);
    EXPECT_FALSE(mark->visible());
    Pvp::set_mark(avatar, true);
    EXPECT_EQ(avatar.child_count(), 1u);
    EXPECT_TRUE(mark->visible());
    // Centred 32 px right of and 125.5 px above the foot point.
    const engine::Rect r = mark->sprite.dest({0, 0});
    EXPECT_FLOAT_EQ(r.x + r.w / 2, 32);
    EXPECT_FLOAT_EQ(r.y + r.h / 2, -125.5f);
}

}  // namespace
}  // namespace tavri
