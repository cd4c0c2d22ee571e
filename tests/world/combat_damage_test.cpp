/*
 * Sends hits through PlayerDamage in a world on a tiny map and compares what reaches hit points,
 * mana, shields, equipment, sounds and floating texts. The fixture pins the random factor to 1, so
 * the expected numbers are exact, and time moves on just when a test runs frames. A deadly hit
 * starts a wait of three seconds, after which the respawn sets the player on the start cell and
 * takes the penalties. The later tests cover ConfirmBox, which shares the world's layer with the
 * death screen and has to stay above it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/outfit.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/ui/gui_root.hpp"
#include "world/confirm_box.hpp"
#include "world/death_screen.hpp"
#include "world/player_movement.hpp"
#include "combat_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

// Helpers over the shared combat fixture. raw_for adds the defence as it stands at the call, so
// call it anew after a change of level or equipment instead of keeping its result.
class CombatDamageTest : public test::CombatTest {
protected:
    // A raw hit that comes through as `d` before the defensive skills.
    double raw_for(double d) { return d + double(inv().def_()); }
    // Searches the layer's direct children by type. Null means that nobody has died yet or that
    // the faded screen has already been freed, so assert the result before using it.
    DeathScreen* death_screen() {
        for (const auto& c : w->layer().children())
            if (auto* s = dynamic_cast<DeathScreen*>(c.get())) return s;
        return nullptr;
    }
    // Rounds instead of truncating, because 0.3 / 0.1 comes out just below 3 and a plain cast
    // would run two frames. Times finer than a tenth of a second need a direct call of frame().
    void frames(double seconds) {
        for (int i = 0; i < int(std::lround(seconds / 0.1)); ++i) frame(0.1);
    }
};

TEST_F(CombatDamageTest, EachStepKeepsAtLeastOnePoint) {
    ASSERT_TRUE(start({"S."}));
    inv().level = 50;  // a defence far above the hit
    inv().hp = inv().hp_max();
    // A defence of 3 or less would make the test pointless: the hit of 3 has to be swallowed whole
    // before the minimum of one point can show.
    ASSERT_GT(inv().def_(), 3);
    const double hp = inv().hp;
    damage().damage_player(3, nullptr);
    EXPECT_EQ(inv().hp, hp - 1);
    ASSERT_FALSE(floats().empty());
    EXPECT_EQ(floats().back(), "1");
    EXPECT_TRUE(played(PlayerDamage::HURT_SFX));
    // The figure flashes red and is white again a quarter second later.
    EXPECT_EQ(damage().figure_tint(), (engine::Color{1, 0.5f, 0.5f, 1}));
    frames(0.3);
    EXPECT_EQ(damage().figure_tint(), (engine::Color{1, 1, 1, 1}));
    // The tint also has to reach the drawn outfit, not just the value that PlayerDamage computes.
    ASSERT_TRUE(w->outfit());
    EXPECT_EQ(w->outfit()->tint, (engine::Color{1, 1, 1, 1}));
}

TEST_F(CombatDamageTest, ResistanceTakenBuffsAndReducedHitsScaleTheDamage) {
    ASSERT_TRUE(start({"S."}));
    inv().add_buff("stone", "Kulit Batu", {{"taken", 0.5}}, 30);
    // The first number is the percentage taken off, the second the hits it lasts. The buff turns
    // 40 into 20, the guard turns that into 10 and is then erased.
    damage().reduce_hits["guard"] = {50, 1};
    const double hp = inv().hp;
    damage().damage_player(raw_for(40), nullptr);
    EXPECT_EQ(hp - inv().hp, 10) << "40 halved by the buff, then by the guard";
    EXPECT_TRUE(damage().reduce_hits.empty()) << "its one hit is used";
    damage().damage_player(raw_for(40), nullptr);
    // Counted from the start of the test: 10 from the first hit and 20 from the second, which
    // meets the buff alone.
    EXPECT_EQ(hp - inv().hp, 10 + 20);
}

TEST_F(CombatDamageTest, TheShieldAbsorbsUntilItIsEmpty) {
    ASSERT_TRUE(start({"S."}));
    w->timers.shield_hp = 20;
    // The pool counts only while its time runs; the test of the fully absorbed hit switches it off
    // through shield_t alone.
    w->timers.shield_t = 30;
    const double hp = inv().hp;
    damage().damage_player(raw_for(30), nullptr);
    EXPECT_EQ(hp - inv().hp, 10);
    EXPECT_EQ(w->timers.shield_hp, 0);
    damage().damage_player(raw_for(30), nullptr);
    // The first hit lost 20 of its 30 points to the pool. The second finds it empty and costs all
    // 30, so 10 + 30 are gone.
    EXPECT_EQ(hp - inv().hp, 40);
}

TEST_F(CombatDamageTest, TheManaShieldPaysWhatTheManaCovers) {
    ASSERT_TRUE(start({"S."}));
    w->timers.mana_shield_t = 30;
    inv().mp = 10;
    const double hp = inv().hp;
    damage().damage_player(raw_for(20), nullptr);
    EXPECT_EQ(inv().mp, 0);
    // One point of damage costs 1.2 mana. 10 mana therefore cover 8.33 points, and 11.67 of the 20
    // reach the hit points.
    EXPECT_NEAR(hp - inv().hp, 20 - 10 / 1.2, 1e-9);
    // The floating text cuts the fraction off: 11.67 shows as 11, not as 12.
    EXPECT_EQ(floats().back(), "11");
}

TEST_F(CombatDamageTest, AFullyAbsorbedHitShowsZeroAndNeitherWearsNorHurts) {
    ASSERT_TRUE(start({"S."}));
    inv().equip["armor"] = ARMOR;
    auto* m = monster({1, 0}, {{"elem", "fire"}});
    // With a single hit point left, even the minimum damage of one would kill, so a hit that leaks
    // through the shield cannot go unnoticed.
    inv().hp = 1;
    // Forty rounds, so that wear which need not come with each hit has room to show. The pool is
    // refilled every round and never runs dry.
    for (int i = 0; i < 40; ++i) {
        w->timers.shield_hp = 1000;
        w->timers.shield_t = 30;
        damage().damage_player(raw_for(5), m);
    }
    EXPECT_EQ(inv().hp, 1);
    EXPECT_FALSE(w->player_dead);
    EXPECT_EQ(inv().slot_dur("armor"), 100);
    EXPECT_EQ(floats().back(), "0");
    EXPECT_FALSE(played(PlayerDamage::HURT_SFX));
    w->timers.shield_t = 0;
    // Enough to live through forty hits of 5, which take 200 points. A killing hit does not wear
    // the armour, so an early death would spoil the check.
    inv().hp = 10000;
    for (int i = 0; i < 40; ++i) damage().damage_player(raw_for(5), m);
    EXPECT_LT(inv().slot_dur("armor"), 100) << "monster hits that land wear the equipment";
}

TEST_F(CombatDamageTest, TheHurtSoundPausesHalfASecond) {
    ASSERT_TRUE(start({"S."}));
    // No frame runs between these two hits, so the second one falls into the pause that the first
    // has just begun.
    damage().damage_player(raw_for(2), nullptr);
    damage().damage_player(raw_for(2), nullptr);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), PlayerDamage::HURT_SFX), 1);
    frames(0.6);
    damage().damage_player(raw_for(2), nullptr);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), PlayerDamage::HURT_SFX), 2);
}

TEST_F(CombatDamageTest, AnOrdinaryDeathCostsATenthOfExperienceAndGoldAndRespawnsAtTheStart) {
    ASSERT_TRUE(start({"S...", "...."}));
    inv().equip["armor"] = ARMOR;
    auto* m = monster({3, 1});
    // Away from the start cell, so that the respawn has a visible move to make.
    w->movement().place({2, 1});
    // Odd amounts show the rounding: nine tenths of 999 are 899.1 and nine tenths of 55 are 49.5,
    // and both are cut down, to 899 and 49.
    inv().xp = 999;
    inv().gold = 55;
    // From here to the target, each line sets up something that belongs to the living player and
    // has to be gone straight after the killing hit.
    inv().add_buff("rage", "Amarah", {{"atk", 1.5}}, 30);
    combat().pending_hits["power"] = {2.0, 0, 0, 3};
    combat().charge_bonus = 9;
    damage().reduce_hits["guard"] = {10, 3};
    w->timers.mana_shield_t = 20;
    combat().set_target(m);
    inv().hp = 5;
    damage().damage_player(raw_for(50), m);

    EXPECT_TRUE(w->player_dead);
    // The hit is ten times what is left, yet the hit points stop at 0 and do not go negative.
    EXPECT_EQ(inv().hp, 0);
    EXPECT_EQ(inv().slot_dur("armor"), 100) << "the killing hit does not wear";
    EXPECT_TRUE(inv().buffs.empty());
    EXPECT_TRUE(combat().pending_hits.empty());
    EXPECT_EQ(combat().charge_bonus, 0);
    EXPECT_TRUE(damage().reduce_hits.empty());
    EXPECT_EQ(w->timers.mana_shield_t, 0);
    EXPECT_EQ(combat().target(), nullptr);
    // Dropping the target must also tell the monster, or it would go on being marked. The dummy
    // records that call.
    EXPECT_FALSE(m->targeted);
    ASSERT_TRUE(last_line());
    EXPECT_EQ(last_line()->text, "Anda mati! Dipulihkan di titik awal dengan 10% emas dan XP hilang.");
    EXPECT_EQ(last_line()->color, "#ff6a5a");
    EXPECT_TRUE(played(DeathScreen::SFX));
    ASSERT_TRUE(death_screen());
    EXPECT_EQ(damage().figure_tint().a, float(PlayerDamage::DEAD_ALPHA));

    const double hp_before = inv().hp;
    damage().damage_player(raw_for(50), m);
    EXPECT_EQ(inv().hp, hp_before) << "the dead take no hits";

    // The two runs of frames lie on either side of the three second mark, at 2.9 and 3.1.
    // Experience is still whole at 2.9: the price is taken at the respawn, not at the death.
    frames(2.9);
    EXPECT_TRUE(w->player_dead);
    EXPECT_EQ(inv().xp, 999);
    frames(0.2);
    EXPECT_FALSE(w->player_dead);
    EXPECT_EQ(inv().xp, 899);
    EXPECT_EQ(inv().gold, 49);
    // Half of each, plus the regeneration of the frame that respawned.
    EXPECT_NEAR(inv().hp, inv().hp_max() / 2, inv().hp_max() * 0.01);
    EXPECT_NEAR(inv().mp, inv().mp_max() / 2, inv().mp_max() * 0.01);
    EXPECT_EQ(w->movement().tile_pos, (Cell{0, 0}));
    EXPECT_EQ(w->movement().facing, "down");
    EXPECT_EQ(inv().last_pos, (Inventory::Pos{0, 0}));
    EXPECT_EQ(damage().figure_tint(), (engine::Color{1, 1, 1, 1}));
    // The screen outlives the respawn while it fades, and 0.9 seconds later it has left the layer.
    ASSERT_TRUE(death_screen());
    EXPECT_TRUE(death_screen()->fading_out());
    frames(0.9);
    EXPECT_EQ(death_screen(), nullptr);
}

TEST_F(CombatDamageTest, DeathByAnotherPlayerOrInTheArenaKeepsExperienceAndGold) {
    struct Case {
        // An empty name stands for a hit that no player dealt.
        const char* killer;
        bool arena;
        int64_t deaths;  // PvP deaths counted
    };
    // The fourth combination, no killer and no arena, is the ordinary death of the test above.
    for (const Case c : {Case{"Rival", false, 1}, Case{"Rival", true, 1}, Case{"", true, 0}}) {
        ASSERT_TRUE(start({"S."}));
        inv().equip["armor"] = ARMOR;
        inv().bag[0] = BagEntry{ARMOR, 1};
        // The counter is optional. It is cleared because the inventory is shared between the
        // passes; a missing one reads as 0 further down.
        inv().stats.pd.reset();
        inv().xp = 999;
        inv().gold = 55;
        std::string killed_by;
        bool arena_ended = false;
        // The hooks refer to variables of this pass, so the death and the respawn they serve have
        // to be over before the pass ends.
        damage().hooks.in_arena = [&](Cell) { return c.arena; };
        damage().hooks.on_killed_by = [&](const std::string& k) {
            killed_by = k;
            return "Kamu dikalahkan " + k + ".";
        };
        damage().hooks.arena_name = [] { return std::string("Arena Uji"); };
        damage().hooks.arena_dur_loss = [] { return int64_t{25}; };
        damage().hooks.arena_left_by_death = [&] { arena_ended = true; };
        inv().hp = 1;
        if (*c.killer)
            damage().damage_from_player(raw_for(10), "", c.killer);
        else
            damage().damage_player(raw_for(10), nullptr);
        EXPECT_TRUE(damage().pvp_killer.empty()) << "the killer is only known during the hit";
        ASSERT_TRUE(w->player_dead);
        // A named killer counts as a PvP death inside the arena too; an arena death without one
        // does not.
        EXPECT_EQ(inv().stats.pd.value_or(0), c.deaths) << c.killer << c.arena;
        ASSERT_TRUE(last_line());
        if (c.arena) {
            // The arena takes precedence: even with Rival as the killer, on_killed_by is not asked
            // for a text.
            EXPECT_TRUE(killed_by.empty());
            EXPECT_TRUE(arena_ended);
            // The arena's loss of 25 hits worn and carried pieces alike. The bag entry was made
            // without a durability and still ends at 75, so it counted as a full 100.
            EXPECT_EQ(inv().slot_dur("armor"), 75);
            EXPECT_EQ(inv().bag[0]->dur, 75);
            EXPECT_EQ(last_line()->color, "#ff7ad0");
            const std::string by = *c.killer ? std::string(" oleh ") + c.killer : "";
            // rfind with position 0 tests the beginning of the line. What follows the colon is
            // left open.
            EXPECT_EQ(last_line()->text.rfind("Kalah di Arena Uji" + by +
                                                  ". XP, emas & barang aman; durabilitas berkurang: ",
                                              0),
                      0u)
                << last_line()->text;
        } else {
            EXPECT_EQ(killed_by, "Rival");
            EXPECT_EQ(last_line()->text, "Kamu dikalahkan Rival.");
            EXPECT_EQ(inv().slot_dur("armor"), 100);
        }
        // Experience and gold have to be compared after the respawn, since an ordinary death takes
        // its share no earlier than that.
        frames(3.1);
        EXPECT_FALSE(w->player_dead);
        EXPECT_EQ(inv().xp, 999);
        EXPECT_EQ(inv().gold, 55);
    }
}

TEST_F(CombatDamageTest, DyingInADungeonRespawnsOutsideAtTheStart) {
    ASSERT_TRUE(start({"S...."}));
    // The expectation inside the hook proves nothing if the hook is never called; this flag covers
    // that.
    bool left = false;
    damage().hooks.leave_dungeon = [&] {
        left = true;
        EXPECT_TRUE(w->player_dead) << "it leaves before the player stands again";
    };
    w->movement().place({4, 0});
    inv().hp = 1;
    damage().damage_player(raw_for(5), nullptr);
    frames(3.1);
    EXPECT_TRUE(left);
    EXPECT_EQ(w->movement().tile_pos, (Cell{0, 0}));
}

TEST_F(CombatDamageTest, NoRespawnAfterTheWorldWasLeft) {
    ASSERT_TRUE(start({"S."}));
    inv().xp = 100;
    inv().hp = 1;
    damage().damage_player(raw_for(5), nullptr);
    // The scene changes while the respawn is still pending. From here on the checks go through the
    // tree and the shared inventory, not through w.
    tree.change_scene("scenes/main_menu");
    frames(4);
    EXPECT_EQ(tree.current_scene()->name(), "title");
    // 90 here would mean that the respawn had still run and taken its tenth.
    EXPECT_EQ(inv().xp, 100);
}

TEST_F(CombatDamageTest, LevelUpFeedback) {
    ASSERT_TRUE(start({"S."}));
    inv().level = 1;
    // Exactly what the level asks for, so one level is gained. No hit is involved: the inventory's
    // gain alone has to bring about the sound, the chat line and the floating text.
    inv().gain_xp(inv().xp_next());
    ASSERT_EQ(inv().level, 2);
    EXPECT_TRUE(played(PlayerDamage::LEVEL_SFX));
    ASSERT_TRUE(last_line());
    EXPECT_EQ(last_line()->text.rfind("Level Up!  ", 0), 0u);
    EXPECT_NE(last_line()->text.find('2'), std::string::npos);
    EXPECT_EQ(last_line()->color, "#7dff8a");
    EXPECT_EQ(floats().back(), "LEVEL UP");
}

TEST_F(CombatDamageTest, TheDeathScreenFadesInStepByStep) {
    ASSERT_TRUE(start({"S."}));
    w->layer().set_size({1000, 1000});
    inv().hp = 1;
    damage().damage_player(raw_for(5), nullptr);
    DeathScreen* s = death_screen();
    ASSERT_TRUE(s);
    s->arrange();
    EXPECT_EQ(s->title().text(), "You Are Die");
    EXPECT_EQ(s->title().font_size_override, 80) << "k = 2 for a view 1000 high";
    EXPECT_NEAR(s->title().position().y + s->title().size().y / 2, 400, 1);
    // One frame of 0.45 seconds puts the shade half way. The title starts at 0.4 and takes 0.6, so
    // it has done 0.05 of it, and the line below has not begun.
    frame(0.45);
    EXPECT_NEAR(s->shade_alpha(), 0.85 * 0.5, 0.01);
    EXPECT_NEAR(s->title().modulate.a, 0.05 / 0.6, 0.01);
    EXPECT_EQ(s->line().modulate.a, 0);
    // Now at 1.35 seconds: shade and title are complete. The line starts at 1.0 and takes 0.4,
    // which makes 0.35 / 0.4.
    frames(0.9);
    EXPECT_NEAR(s->shade_alpha(), 0.85, 1e-6);
    EXPECT_EQ(s->title().modulate.a, 1);
    EXPECT_NEAR(s->line().modulate.a, 0.35 / 0.4, 0.01);
}

TEST_F(CombatDamageTest, ConfirmBoxButtonsCloseTheBoxThenAct) {
    ASSERT_TRUE(start({"S."}));
    int confirmed = 0, cancelled = 0;
    auto* a = ConfirmBox::open(w->layer(), "Tantangan", "[b]Duel?[/b]", "Ya", [&] { ++confirmed; });
    auto* b = ConfirmBox::open(w->layer(), "Undangan", "Gabung?", "Gabung", [&] { ++confirmed; },
                               ConfirmBox::TITLE_COLOR, [&] { ++cancelled; }, "Tolak");
    EXPECT_EQ(w->layer().children().back().get(), b) << "the newest is on top";
    EXPECT_EQ(b->cancel_button().text, "Tolak");
    EXPECT_EQ(a->cancel_button().text, "Batal");
    a->cancel_button().pressed.emit();
    // The box is queued rather than deleted at once. No frame runs in this test, so the pointers
    // to closed boxes stay usable.
    EXPECT_TRUE(a->queued_for_free());
    EXPECT_EQ(cancelled + confirmed, 0) << "no cancel action given: it only closes";
    b->confirm_button().pressed.emit();
    b->cancel_button().pressed.emit();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0) << "a closed box does not act again";

    auto* c = ConfirmBox::open(w->layer(), "T", "B", "Ya", [&] { ++confirmed; }, ConfirmBox::TITLE_COLOR,
                               [&] { ++cancelled; });
    c->cancel();
    EXPECT_EQ(cancelled, 1);
    auto* d = ConfirmBox::open(w->layer(), "T", "B", "Ya", [&] { ++confirmed; });
    d->close();  // the question became moot
    d->confirm();
    // Still the 1 from the second box: close() runs neither action, and a confirm after it does
    // nothing.
    EXPECT_EQ(confirmed, 1);
}

TEST(ConfirmBoxPointerTest, ItsButtonsTakeTheClickAndNothingBelowDoes) {
    engine::GuiRoot gui({1000, 500});
    int below = 0, confirmed = 0;
    // Covers the whole view and is added before the box, so a click that got through anywhere
    // would be counted.
    auto* under = gui.top().add<engine::Button>("Di bawah");
    under->set_rect({0, 0, 1000, 500});
    under->pressed.connect([&] { ++below; });
    auto* box = ConfirmBox::open(gui.top(), "T", "B", "Ya", [&] { ++confirmed; });
    // The box has to fill the view for its shade to catch clicks beside the panel, and the layout
    // has to run before the button's rectangle is read.
    box->set_anchors_preset(engine::Control::Preset::full_rect);
    gui.layout();
    auto click = [&](engine::Vec2 p) {
        gui.input(engine::InputEvent::pointer_event(engine::InputEvent::Type::pointer_down, p));
        gui.input(engine::InputEvent::pointer_event(engine::InputEvent::Type::pointer_up, p));
        gui.update(0.016);
    };
    click({20, 20});  // on the shade
    EXPECT_EQ(below, 0);
    EXPECT_EQ(confirmed, 0);
    click(box->confirm_button().global_rect().center());
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(CombatDamageTest, ConfirmBoxLayoutAndItsPlaceAboveTheDeathScreen) {
    ASSERT_TRUE(start({"S."}));
    struct Case {
        engine::Vec2 view;
        float width;  // panel width before scaling
        float k;
    };
    // The narrow view gets a panel of 260 instead of 420, and a height of 1000 doubles the scale.
    // In the last case the panel is 840 by 600 at x = (2000 - 840) / 2 = 580, with buttons 360 by
    // 76.
    for (const Case c : {Case{{1280, 500}, 420, 1}, Case{{300, 500}, 260, 1}, Case{{2000, 1000}, 420, 2}}) {
        auto* box = ConfirmBox::open(w->layer(), "T", "B", "Ya", [] {});
        box->set_size(c.view);
        box->arrange();
        EXPECT_EQ(ConfirmBox::panel_width(c.view), c.width);
        EXPECT_EQ(box->panel().size(), (engine::Vec2{c.width * c.k, 300 * c.k}));
        EXPECT_EQ(box->panel().position().x, (c.view.x - c.width * c.k) / 2);
        EXPECT_EQ(box->confirm_button().size(), (engine::Vec2{(c.width - 60) / 2 * c.k, 38 * c.k}));
        EXPECT_LT(box->confirm_button().position().x, box->cancel_button().position().x);
        box->close();
    }
    // Opened before the death on purpose. A death screen simply appended to the layer would cover
    // it.
    auto* box = ConfirmBox::open(w->layer(), "T", "B", "Ya", [] {});
    inv().hp = 1;
    damage().damage_player(raw_for(5), nullptr);
    ASSERT_TRUE(death_screen());
    EXPECT_EQ(w->layer().children().back().get(), box) << "a confirm box stays above the death screen";
}

}  // namespace
}  // namespace tavri
