/*
 * Plays the player's basic attack on small maps drawn as text rows, where S is the player's start:
 * choosing a target, walking up to it, the damage and splash, the refusals and the target marker.
 * start() sets up the world, monster() places a dummy that notes the hits it takes, and strike()
 * forces one attack through combat_tick(). The later tests let frame() pass time instead and use
 * monsters from the spawner. Quick potions and the world's keys are tested with the same fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/sound.hpp"
#include "engine/input/input_map.hpp"
#include "support/held_input.hpp"
#include "world/monster.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_movement.hpp"
#include "combat_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;

class CombatAttackTest : public test::CombatTest {
protected:
    // One attack now: the weapon is ready and the player may hit the target.
    void strike(test::Dummy* m) {
        combat().set_target(m);
        // An attack starts the weapon's cooldown, so without this a second strike in the same test
        // would do nothing.
        w->timers.basic_cd = 0;
        combat().combat_tick();
    }
};

TEST_F(CombatAttackTest, RangeRuleForMeleeAndRangedCharacters) {
    // Distance counts as the larger of the two axis differences for the wizard: (6, 6) is 4 away
    // and is hit, though the differences add up to 8, while (7, 2) is 5 away and is not. The
    // warrior needs a cell that shares a side, so the diagonal (3, 3) is refused.
    struct Case {
        const char* vocation;
        Cell at;
        bool hits;
    };
    // The player stands on (2, 2).
    const Case cases[] = {
        {"warrior", {2, 3}, true},  {"warrior", {1, 2}, true},  {"warrior", {3, 3}, false},
        {"warrior", {2, 4}, false}, {"wizard", {4, 4}, true},     {"wizard", {6, 6}, true},
        {"wizard", {7, 2}, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start({"........", "........", "..S.....", "........", "........", "........", "........"},
                          c.vocation));
        // Makes sure the vocations really differ in range; otherwise the table below would test
        // the wrong rule.
        ASSERT_EQ(inv().attack_range() > 1, std::string(c.vocation) == "wizard");
        auto* m = monster(c.at);
        EXPECT_EQ(combat().is_beside(m), c.hits) << c.vocation << " " << c.at.x << "," << c.at.y;
        m->hp = 0;
        EXPECT_FALSE(combat().is_beside(m)) << "a dead monster cannot be hit";
    }
}

TEST_F(CombatAttackTest, AMeleeCharacterStepsTowardADiagonalMonsterInsteadOfHitting) {
    ASSERT_TRUE(start({"S..", "..."}));
    auto* m = monster({1, 1});
    strike(m);
    EXPECT_TRUE(m->hits.empty());
    EXPECT_TRUE(w->movement().moving);
    const Cell p = w->movement().tile_pos;
    // tile_pos already names the cell being walked to while `moving` holds. (1, 0) and (0, 1) both
    // give 1; the start (0, 0) would give 2.
    EXPECT_EQ(std::abs(p.x - 1) + std::abs(p.y - 1), 1) << "one step onto a neighbour of the monster";
}

TEST_F(CombatAttackTest, ATargetElevenCellsAwayIsDroppedTenIsApproached) {
    for (int dist : {11, 10}) {
        ASSERT_TRUE(start({"S............"}));
        auto* m = monster({dist, 0});
        combat().set_target(m);
        combat().combat_tick();
        if (dist == 11) {
            EXPECT_EQ(combat().target(), nullptr);
            EXPECT_FALSE(m->targeted);
            EXPECT_FALSE(combat().marker.visible);
            EXPECT_FALSE(w->movement().moving);
        } else {
            EXPECT_EQ(combat().target(), m);
            // One tick takes one step, from (0, 0) to (1, 0).
            EXPECT_EQ(w->movement().tile_pos, (Cell{1, 0}));
        }
    }
}

TEST_F(CombatAttackTest, AMonsterOnTheWayBlocksTheApproach) {
    // The map is a single row, so there is no way round the nearer monster.
    ASSERT_TRUE(start({"S...."}));
    auto* far = monster({3, 0});
    monster({1, 0});
    combat().set_target(far);
    combat().combat_tick();
    EXPECT_FALSE(w->movement().moving);
    EXPECT_EQ(combat().target(), far) << "it stays the target";
}

TEST_F(CombatAttackTest, DamageOfOneBasicAttack) {
    // `extra` is what elements and defence add to attack power. For the weak monster that is 8
    // fire, 4 for the weakness and -3 defence, so 9; its weakness to ice adds nothing, as the
    // sword deals no ice. At durability 0 the sword loses its fire, and with it the weakness
    // bonus.
    struct Case {
        const char* what;
        int64_t weapon;  // 0: none
        int dur;         // weapon durability
        Json def;
        double extra;    // damage beyond attack power
    };
    // The fire sword rolls 8 fire; a weakness to fire adds half of it.
    const Case cases[] = {
        {"no weapon", 0, 100, {{"def", 0}, {"weak", {"fire"}}}, 0},
        {"fire sword", FIRE_SWORD, 100, {{"def", 3}}, 8 - 3},
        {"weak to fire", FIRE_SWORD, 100, {{"def", 3}, {"weak", {"fire", "ice"}}}, 8 + 4 - 3},
        {"broken sword", FIRE_SWORD, 0, {{"def", 0}, {"weak", {"fire"}}}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(start({"S."}));
        if (c.weapon) {
            inv().equip["weapon"] = c.weapon;
            inv().equip_dur["weapon"] = c.dur;
        }
        auto* m = monster({1, 0}, c.def);
        // Sounds noted in an earlier case would otherwise satisfy the checks below.
        sounds.clear();
        strike(m);
        ASSERT_EQ(m->hits.size(), 1u) << c.what;
        // Attack power is read with the same weapon still equipped, so the weapon's own share is
        // in it. Exact equality also needs a random factor of 1.
        EXPECT_EQ(m->hits[0], double(inv().attack_power()) + c.extra) << c.what;
        EXPECT_TRUE(played(Sound::instance().sfx_id("attack_success_hit_01")) ||
                    played(Sound::instance().sfx_id("attack_success_sword_01")))
            << c.what;
        // The boost sound marks the weakness, while the number keeps the plain size 13; a hit
        // boosted by a skill is drawn at 16.
        EXPECT_EQ(played(PlayerCombat::BOOST_SFX), std::string(c.what) == "weak to fire") << c.what;
        ASSERT_FALSE(floats().empty());
        EXPECT_EQ(floats().back(), std::to_string(int64_t(m->hits[0]))) << c.what;
        EXPECT_EQ(w->effects().floats().back().size, 13) << c.what;
    }
}

TEST_F(CombatAttackTest, ADefenceAboveTheDamageStillCostsOnePoint) {
    ASSERT_TRUE(start({"S."}));
    auto* m = monster({1, 0}, {{"def", 10000}});
    strike(m);
    ASSERT_EQ(m->hits.size(), 1u);
    EXPECT_EQ(m->hits[0], 1);
}

TEST_F(CombatAttackTest, TheRandomFactorScalesOnlyAttackPower) {
    ASSERT_TRUE(start({"S."}));
    inv().equip["weapon"] = FIRE_SWORD;
    // Returning the low end makes the result exact and lets the two checks see the range asked
    // for.
    combat().random = [](double lo, double hi) {
        EXPECT_EQ(lo, 0.85);
        EXPECT_EQ(hi, 1.15);
        return lo;
    };
    auto* m = monster({1, 0});
    strike(m);
    ASSERT_EQ(m->hits.size(), 1u);
    // The 8 fire is added after the factor. Scaling it too would give 1.2 less before rounding.
    EXPECT_EQ(m->hits[0], std::round(double(inv().attack_power()) * 0.85 + 8));
}

TEST_F(CombatAttackTest, AttackSkillRecordsAndTheChargeBonusBoostTheNextAttacks) {
    ASSERT_TRUE(start({"S."}));
    auto* m = monster({1, 0});
    const double ap = double(inv().attack_power());
    // A record holds, in this order, the damage multiplier, the splash radius, the splash fraction
    // and the number of attacks left.
    combat().pending_hits["power"] = {2.0, 0, 0, 1};
    combat().charge_bonus = 7;
    strike(m);
    ASSERT_EQ(m->hits.size(), 1u);
    // The charge is added after the multiplier; doubling it as well would give 7 more.
    EXPECT_EQ(m->hits[0], ap * 2 + 7);
    EXPECT_TRUE(combat().pending_hits.empty()) << "a record with one attack left is gone after it";
    EXPECT_EQ(combat().charge_bonus, 0);
    EXPECT_EQ(w->effects().floats().back().size, 16);
    EXPECT_TRUE(played(PlayerCombat::BOOST_SFX));
    // Both boosts were used up by the first strike, so this one is back to plain attack power and
    // the small number.
    strike(m);
    ASSERT_EQ(m->hits.size(), 2u);
    EXPECT_EQ(m->hits[1], ap);
    EXPECT_EQ(w->effects().floats().back().size, 13);
}

TEST_F(CombatAttackTest, SplashRadiusAndFractionFollowTheRecordOrder) {
    struct Case {
        bool wide_first;
        double fraction;
    };
    // Records: radius 1 at half damage, radius 2 at a quarter.
    for (const Case c : {Case{false, 0.5}, Case{true, 0.25}}) {
        ASSERT_TRUE(start({"S....", ".....", "....."}));
        auto* target = monster({1, 0});
        auto* near = monster({2, 1});
        auto* far = monster({3, 2});
        auto* outside = monster({4, 0}, {{"def", 0}});
        outside->at = {4, 2};
        if (c.wide_first) {
            combat().pending_hits["wide"] = {1.0, 2, 0.25, 2};
            combat().pending_hits["narrow"] = {1.0, 1, 0.5, 1};
        } else {
            combat().pending_hits["narrow"] = {1.0, 1, 0.5, 1};
            combat().pending_hits["wide"] = {1.0, 2, 0.25, 2};
        }
        strike(target);
        const double ap = double(inv().attack_power());
        ASSERT_EQ(target->hits.size(), 1u);
        // Both records multiply by 1.0, so the target itself takes plain attack power.
        EXPECT_EQ(target->hits[0], ap);
        for (auto* m : {near, far}) {
            ASSERT_EQ(m->hits.size(), 1u) << c.wide_first;
            EXPECT_EQ(m->hits[0], std::max(1.0, std::round(ap * c.fraction))) << c.wide_first;
        }
        EXPECT_TRUE(outside->hits.empty()) << "three cells from the target";
        // One attack was taken off both records: "narrow" had one left and is gone, "wide" goes
        // from 2 to 1.
        ASSERT_EQ(combat().pending_hits.size(), 1u);
        EXPECT_EQ(combat().pending_hits.begin()->first, "wide");
        EXPECT_EQ(combat().pending_hits.begin()->second.left, 1);
    }
}

TEST_F(CombatAttackTest, AClientOfTheServerOnlyReportsItsHitWithTheSplash) {
    ASSERT_TRUE(start({"S...", "....", "...."}));
    // With this hook true, hits go out through send_hit and the monsters here are left untouched.
    combat().hooks.server_applies_hits = [] { return true; };
    struct Sent {
        int64_t id;
        double damage;
        Json splash;
    };
    std::vector<Sent> sent;
    combat().hooks.send_hit = [&](int64_t id, double d, const Json& splash) { sent.push_back({id, d, splash}); };
    auto* target = monster({1, 0}, {{"def", 2}});
    target->id = 41;
    auto* near = monster({2, 1}, {{"def", 1}});
    near->id = 42;
    // It stands within the splash radius, so nothing but its hp of 0 can keep it out of the
    // report.
    auto* dead = monster({1, 1});
    dead->id = 43;
    dead->hp = 0;
    combat().pending_hits["storm"] = {1.0, 1, 0.5, 1};
    combat().charge_bonus = 10;
    strike(target);
    const double ap = double(inv().attack_power());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 41);
    // The client takes the defence off before sending: 2 for the target here, and 1 for its
    // neighbour in the splash.
    EXPECT_EQ(sent[0].damage, ap + 10 - 2);
    // Neither the multiplier nor the charge enters the splash; the dead are left out.
    EXPECT_EQ(sent[0].splash, (Json{{42, std::max(1.0, std::round(ap * 0.5) - 1)}}));
    EXPECT_TRUE(target->hits.empty());
    EXPECT_TRUE(near->hits.empty());
    EXPECT_TRUE(floats().empty()) << "the numbers wait for the server";
    // The charge is spent when the hit is reported, without waiting for an answer.
    EXPECT_EQ(combat().charge_bonus, 0);
}

TEST_F(CombatAttackTest, InsideTheTownTheAttackIsRefusedButTheCooldownRuns) {
    Json map = test::picture_map({"S.."});
    map["safe_zones"] = {{"name", "Kota Uji"}, {"cells", {{0, 0}}}};
    ASSERT_TRUE(start_map(map));
    ASSERT_TRUE(w->safe().is_safe({0, 0}));
    // A weapon that costs mana, so that the unchanged mana below shows the refusal comes before
    // the payment.
    inv().equip["weapon"] = MANA_STAFF;
    const double mp = inv().mp;
    auto* m = monster({1, 0});
    strike(m);
    EXPECT_TRUE(m->hits.empty());
    EXPECT_EQ(w->timers.basic_cd, inv().weapon_speed());
    EXPECT_EQ(inv().mp, mp) << "no mana is taken";
    ASSERT_TRUE(last_line());
    EXPECT_EQ(last_line()->text,
              "Kota Uji: tidak bisa bertarung di dalam kota. Keluar dari kota untuk menyerang.");
    const size_t lines = w->chat_lines().size();
    // The strikes come 2.9 s and then 3.0 s after the first warning, so the line may return at
    // exactly 3 s. strike() clears the cooldown, which leaves the warning's own timer as the thing
    // that holds the line back.
    clock.advance(2.9);
    strike(m);
    EXPECT_EQ(w->chat_lines().size(), lines) << "the warning repeats at most every 3 s";
    clock.advance(0.1);
    strike(m);
    EXPECT_EQ(w->chat_lines().size(), lines + 1);
    EXPECT_TRUE(m->hits.empty());
}

TEST_F(CombatAttackTest, ShortManaRefusesTheAttackAfterTheCooldownStarted) {
    ASSERT_TRUE(start({"S."}));
    inv().equip["weapon"] = MANA_STAFF;
    auto* m = monster({1, 0});
    // Below the 5 the staff asks for. The refusal must leave these 3 points alone yet still start
    // the staff's 1.4 s cooldown.
    inv().mp = 3;
    strike(m);
    EXPECT_TRUE(m->hits.empty());
    EXPECT_EQ(inv().mp, 3);
    EXPECT_EQ(w->timers.basic_cd, 1.4);
    ASSERT_TRUE(last_line());
    EXPECT_EQ(last_line()->text, "Mana tidak cukup untuk menyerang (butuh 5 MP). Minum Ramuan Mana.");
    ASSERT_FALSE(floats().empty());
    EXPECT_EQ(floats().back(), "Mana habis");
    inv().mp = 10;
    strike(m);
    EXPECT_EQ(m->hits.size(), 1u);
    // 10 less the 5 the attack costs.
    EXPECT_EQ(inv().mp, 5);
}

TEST_F(CombatAttackTest, QuickPotionsDrinkOnlyWhenTheyHelp) {
    ASSERT_TRUE(start({"S."}));
    inv().bag[0] = BagEntry{MANA_POTION, 2};
    combat().quick_potion("mp");
    EXPECT_EQ(inv().bag[0]->n, 2) << "full mana drinks nothing";
    EXPECT_FALSE(played(PlayerCombat::POTION_SFX));
    // Mana is emptied first, so the next refusal can come only from being dead and not from a full
    // bar.
    inv().mp = 0;
    w->player_dead = true;
    combat().quick_potion("mp");
    EXPECT_EQ(inv().bag[0]->n, 2) << "nothing while dead";
    w->player_dead = false;
    combat().quick_potion("hp");
    EXPECT_EQ(inv().bag[0]->n, 2) << "a mana potion does not answer the health key";
    combat().quick_potion("mp");
    EXPECT_EQ(inv().bag[0]->n, 1);
    // From 0, so this is the whole effect of one potion.
    EXPECT_EQ(inv().mp, 40);
    EXPECT_TRUE(played(PlayerCombat::POTION_SFX));
}

TEST_F(CombatAttackTest, TheTargetAndItsMarker) {
    ASSERT_TRUE(start({"S..", "..."}));
    auto* a = monster({1, 0});
    auto* b = monster({2, 1});
    combat().set_target(a);
    EXPECT_TRUE(a->targeted);
    EXPECT_TRUE(combat().marker.visible);
    combat().update_target_marker();
    EXPECT_EQ(combat().marker.pos, (engine::Vec2{96, 50}));
    EXPECT_GE(combat().marker.alpha, 0.4f);
    EXPECT_LE(combat().marker.alpha, 1.0f);
    combat().set_target(b);
    EXPECT_FALSE(a->targeted);
    EXPECT_TRUE(b->targeted);
    b->hp = 0;
    // Setting hp does not touch the target by itself; this call notices the death and clears
    // target, ring and flag.
    combat().update_target_marker();
    EXPECT_EQ(combat().target(), nullptr);
    EXPECT_FALSE(combat().marker.visible);
    EXPECT_FALSE(b->targeted);

    combat().set_target(a);
    // The monster still has hp here, so the marker update must also notice that it has left the
    // world.
    w->remove_child(a);  // the monster vanished
    combat().update_target_marker();
    EXPECT_EQ(combat().target(), nullptr);
    EXPECT_FALSE(combat().marker.visible);

    // A ring shown for another player's target is left alone while no monster is targeted.
    bool pvp_dropped = false;
    // The hook hides the ring, as dropping a PvP target would. set_target() must therefore show
    // the monster's ring after calling it, or the marker would end up hidden.
    combat().hooks.clear_pvp_target = [&] {
        pvp_dropped = true;
        combat().hide_ring();
    };
    combat().show_ring({10, 20}, {1, 0.45f, 0.4f, 1});
    combat().update_target_marker();
    EXPECT_TRUE(combat().marker.visible);
    EXPECT_EQ(combat().marker.pos, (engine::Vec2{10, 20}));
    // Choosing a monster drops the PvP target; the ring moves to the monster in red.
    auto* c = monster({0, 1});
    combat().set_target(c);
    EXPECT_TRUE(pvp_dropped);
    EXPECT_TRUE(combat().marker.visible);
    EXPECT_EQ(combat().marker.color, TargetMarker::RED);
}

TEST_F(CombatAttackTest, WithoutATargetTheTickTakesTheFirstNeighbourDownUpRightLeft) {
    // The monsters are added left, right, up, so picking by the order of adding would give the
    // wrong one. The cell below the player is empty and the one at (2, 2) is diagonal, which
    // leaves up as the first match.
    ASSERT_TRUE(start({"...", ".S.", "..."}));
    monster({0, 1});
    auto* right = monster({2, 1});
    auto* up = monster({1, 0});
    monster({2, 2});
    // A running cooldown keeps the tick from attacking, so it does no more than choose the target.
    w->timers.basic_cd = 5;
    combat().combat_tick();
    EXPECT_EQ(combat().target(), up);
    EXPECT_TRUE(up->targeted);
    up->hp = 0;
    combat().combat_tick();
    EXPECT_EQ(combat().target(), right);
}

TEST_F(CombatAttackTest, StandingBesideAMonsterTheWorldStrikesAtTheWeaponsPace) {
    ASSERT_TRUE(start({"S."}));
    inv().equip["weapon"] = FIRE_SWORD;  // one swing a second
    auto* m = monster({1, 0});
    // 2.5 s in all. Ending half a second after the third swing keeps small rounding in the summed
    // 0.1 s steps from changing the count.
    for (int i = 0; i < 25; ++i) frame(0.1);
    EXPECT_EQ(combat().target(), m);
    EXPECT_EQ(m->hits.size(), 3u) << "at 0, 1 and 2 s";
    EXPECT_EQ(w->movement().facing, "right");
    m->hp = 0;
    frame(0.1);
    EXPECT_FALSE(combat().marker.visible) << "the frame drops a dead target";
}

TEST_F(CombatAttackTest, AKilledMonsterLeavesTheTargetAndPaysItsExperience) {
    ASSERT_TRUE(start({"S..", "..."}));
    inv().equip["weapon"] = FIRE_SWORD;
    // Starting from 0 makes the final 5 the monster's reward alone.
    inv().xp = 0;
    Monster* m = w->spawner().spawn_monster({{"monster", "lemah"}, {"x", 1}, {"y", 0}});
    ASSERT_TRUE(m);
    // Stops after 4 s at the latest, so a monster that does not die fails the assertion instead of
    // hanging the test.
    for (int i = 0; i < 40 && !m->dead(); ++i) frame(0.1);
    ASSERT_TRUE(m->dead());
    frame(0.1);
    EXPECT_EQ(combat().target(), nullptr);
    EXPECT_FALSE(combat().marker.visible);
    EXPECT_EQ(inv().xp, 5);
}

TEST_F(CombatAttackTest, ADeadlyMonsterKillsThePlayerWhoComesBackAtTheStart) {
    ASSERT_TRUE(start({"S....", "....."}));
    // Away from the start cell, so that the return to (0, 0) can be seen.
    w->movement().place({3, 1});
    Monster* m = w->spawner().spawn_monster({{"monster", "ganas"}, {"x", 4}, {"y", 1}});
    ASSERT_TRUE(m);
    inv().xp = 100;
    for (int i = 0; i < 30 && !w->player_dead; ++i) frame(0.1);
    ASSERT_TRUE(w->player_dead);
    // 3.1 s, enough for the player to be back.
    for (int i = 0; i < 31; ++i) frame(0.1);
    EXPECT_FALSE(w->player_dead);
    EXPECT_EQ(w->movement().tile_pos, (Cell{0, 0}));
    // The death took 10 of the 100 points.
    EXPECT_EQ(inv().xp, 90);
}

}  // namespace
}  // namespace tavri

namespace tavri {
namespace {

TEST_F(CombatAttackTest, KeysNoWindowTookRunTheFirstWorldActionTheyPress) {
    ASSERT_TRUE(start({"S."}));
    engine::InputMap keys;
    World::register_actions(keys);
    std::vector<std::string> actions;
    w->world_action.connect(*w, [&](const std::string& a) { actions.push_back(a); });
    inv().bag[0] = BagEntry{MANA_POTION, 2};
    // Empty mana means a key that wrongly got through would drink a potion, and the count of 2
    // checked below would show it.
    inv().mp = 0;
    auto press = [&](engine::Key k, bool repeat = false) {
        w->key_pressed(engine::InputEvent::key_event(k, true, repeat), keys);
    };

    press(engine::Key::num4, true);  // a held key's repeats are not presses
    {
        // The window holds the input for this block alone; leaving it frees the window, and the
        // stack lets it go.
        test::HeldInput held(*w);
        press(engine::Key::num4);
    }
    w->chat_has_focus = true;
    press(engine::Key::num4);
    w->chat_has_focus = false;
    // Checked once for the three presses above: a repeat, a press under a window and a press while
    // the chat has focus.
    EXPECT_EQ(inv().bag[0]->n, 2);
    EXPECT_TRUE(actions.empty());

    press(engine::Key::num4);
    EXPECT_EQ(inv().bag[0]->n, 1);
    w->key_pressed(engine::InputEvent::key_event(engine::Key::num4, false), keys);  // a release
    press(engine::Key::i);
    press(engine::Key::enter);
    press(engine::Key::x);  // bound to nothing
    // The potion key counts once, from its real press; its release and the unbound x add nothing.
    EXPECT_EQ(actions, (std::vector<std::string>{"potion_mp", "toggle_inventory", "toggle_chat"}));
}

}  // namespace
}  // namespace tavri
