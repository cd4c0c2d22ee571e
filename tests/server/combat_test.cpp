/*
 * Runs the server core's combat against monsters placed by hand and checks hit claims, damage
 * taken, death, potions, kill rewards and skills. The fixture puts one player, peer 2, at tile (0,
 * 0) with round combat numbers and hangs a simple world behind the core. A claim enters through
 * the core, which looks the monster up in that world and calls back to apply the damage. Results
 * are read from the world's hit points, the player's combat state, the messages on the fake link
 * and the cheat log. Time moves only when a test steps the clock, so a further hit needs a step
 * past the weapon's interval first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/vocation_data.hpp"
#include "fake_server_world.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Server monsters a test places by hand; hits are applied as the world would.
struct MonsterWorld : FakeServerWorld {
    struct Mon {
        ServerMonster view;
        Json def;
        // Peers of the first and the latest hitter; 0 means nobody has struck yet.
        int first = 0, last = 0;
    };
    // A map keeps its nodes in place, so the def pointers handed out by server_monster stay valid
    // while more monsters are added.
    std::map<int64_t, Mon> mons;
    Cells safe;
    std::vector<std::pair<Tile, int64_t>> drops;
    std::function<void(int64_t id)> died;

    // Adding an id again refills its hit points and moves it, but keeps its hitters and its dead
    // flag. Without "hp" in the definition the monster gets 1000.
    void add(int64_t id, Tile t, Json def) {
        Mon& m = mons[id];
        m.def = std::move(def);
        m.view.net.id = id;
        m.view.net.mid = "slime";
        m.view.net.tile = t;
        m.view.net.hp = m.view.net.hp_max = engine::json_num(m.def, "hp", 1000);
    }
    std::optional<ServerMonster> server_monster(int64_t id) const override {
        auto it = mons.find(id);
        if (it == mons.end()) return std::nullopt;
        ServerMonster v = it->second.view;
        // The view is a copy, but its def points into the map's own entry, so it must not outlive
        // this world.
        v.def = &it->second.def;
        return v;
    }
    // Takes the damage as final, since the core has already applied cap and defence. An unknown id
    // throws from at().
    void hit_monster(int64_t id, int peer, double dmg) override {
        Mon& m = mons.at(id);
        if (!m.first) m.first = peer;
        m.last = peer;
        m.view.net.hp = std::max(0.0, m.view.net.hp - dmg);
        if (m.view.net.hp <= 0 && !m.view.dead) {
            // Marked dead before the callback runs, so the callback sees a dead monster and later
            // blows to it do not report the death again.
            m.view.dead = true;
            if (died) died(id);
        }
    }
    bool is_safe(Tile c) const override { return safe.contains(key(c)); }
    void drop_loot(Tile c, int64_t item) override { drops.emplace_back(c, item); }
    double hp(int64_t id) const { return mons.at(id).view.net.hp; }
};

class CombatTest : public ServerTest {
protected:
    MonsterWorld world;

    void SetUp() override {
        ServerTest::SetUp();
        start();
        core->world = &world;
        // With the spread fixed at 1 the damage can be compared exactly: a monster of attack 12
        // takes just 12 hit points.
        core->combat.spread = [] { return 1.0; };
        playing(2, "eman", "Eman");
        PlayerSession& s = core->sessions.at(2);
        s.avatar.in_world = true;
        s.avatar.tile = {0, 0};
        // Comes after playing(), since cs() dereferences the combat state of a session that must
        // already exist.
        CombatState& c = cs();
        c.atk = 100;
        c.wmax = 0;
        c.charge = 0;
        c.speed = 1.0;
        c.wmana = 0;
        c.range = 1;
        c.def = 0;
        c.res.clear();
        c.hp = c.hp_max = 500;
        c.mp = c.mp_max = 100;
        // The expiry times in the tests are read against this 100: an effect until 200 is running,
        // one until 50 is over.
        clock.engine = 100;
    }
    void TearDown() override {
        // The world is a member of this test, so the core lets go of it before the base class
        // tears down.
        core->world = nullptr;
        ServerTest::TearDown();
    }
    CombatState& cs() { return *core->sessions.at(2).cs; }
    std::vector<FakeLink::News> news(const std::string& kind) const {
        std::vector<FakeLink::News> out;
        for (const auto& n : link->news)
            if (n.kind == kind) out.push_back(n);
        return out;
    }
    // The next hit comes well after the weapon's interval.
    void later() { clock.engine += 5; }
};

TEST_F(CombatTest, AClaimIsCutToTheCapLessTheMonstersDefence) {
    // (100 x 1.15) + 0.4 charge + 5 = 120.4, less defence 5.
    struct Case {
        double claim, dealt;
        bool logged;
    };
    // Defence lowers the bound, not the claim: 900 comes down to 115, while 50 lies below that and
    // is dealt whole. Zero and NaN both end as the least damage of 1, but only NaN is logged.
    const Case cases[] = {{900, 115, true}, {50, 50, false}, {0, 1, false},
                          {std::numeric_limits<double>::quiet_NaN(), 1, true}};
    int64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claim);
        world.add(id, {1, 0}, Json{{"hp", 5000}, {"def", 5}});
        // The log grows over all cases, so each one looks only at the text added after this point.
        const std::string before = cheat_log();
        // Set anew each round because the hit before it spent the charge.
        cs().charge = 0.4;
        core->player_hit(2, id, c.claim, Json::array());
        EXPECT_DOUBLE_EQ(5000 - world.hp(id), c.dealt);
        const std::string added = cheat_log().substr(before.size());
        EXPECT_EQ(added.find("dipotong ke batas 120") != std::string::npos, c.logged) << added;
        EXPECT_EQ(cs().charge, 0) << "the charge is spent by the hit";
        ++id;
        later();
    }
    EXPECT_NE(cheat_log().find("damage monster 900 dipotong ke batas 120"), std::string::npos);
    const auto hp = news("mh");
    ASSERT_EQ(hp.size(), 4u);
    // Hit points left, the hitter's peer and the damage: 5000 - 115 = 4885.
    EXPECT_EQ(hp[0].data, Json::array({4885.0, 2, 115.0}));
}

TEST_F(CombatTest, HitsComeNoFasterThanTheWeaponAllowsAndOnlyFromWithinRange) {
    world.add(1, {2, 0}, Json{{"hp", 5000}});
    cs().wmana = 5;
    core->player_hit(2, 1, 10, Json::array());  // range + 1: allowed
    EXPECT_DOUBLE_EQ(world.hp(1), 4990);
    EXPECT_DOUBLE_EQ(cs().mp, 95);
    clock.engine += 0.5;
    core->player_hit(2, 1, 10, Json::array());
    EXPECT_DOUBLE_EQ(world.hp(1), 4990) << "0.5 s of a 1 s weapon";
    EXPECT_DOUBLE_EQ(cs().mp, 95) << "a refused hit costs no mana";
    // Now 0.75 s after the hit that counted. The refused try at 0.5 s did not restart the
    // interval, or only 0.25 s would have passed.
    clock.engine += 0.25;
    core->player_hit(2, 1, 10, Json::array());
    EXPECT_DOUBLE_EQ(world.hp(1), 4980) << "0.75 s is enough";

    // Three tiles away is one more than range 1 plus the tile of leeway.
    world.add(2, {3, 0}, Json{{"hp", 5000}});
    later();
    core->player_hit(2, 2, 10, Json::array());
    EXPECT_DOUBLE_EQ(world.hp(2), 5000);
    EXPECT_NE(cheat_log().find("pukul monster dari jarak 3 ((0, 0) -> (3, 0))"), std::string::npos) << cheat_log();

    // Nothing from a safe tile, and nothing from the dead.
    world.safe.insert({0, 0});
    // With the interval over and the monster in reach, the safe tile is the only reason left to
    // refuse.
    later();
    core->player_hit(2, 1, 10, Json::array());
    EXPECT_DOUBLE_EQ(world.hp(1), 4980);
}

TEST_F(CombatTest, TheDamagePipeline) {
    // raw goes into hurt() and dealt is what it returns; the other two numbers are the hit points
    // lost and the mana left of 100.
    struct Case {
        const char* what;
        double raw;
        std::function<void(CombatState&)> set;
        double dealt, hp_lost, mp_after;
    };
    const Case cases[] = {
        {"defence never brings a hit below 1", 10, [](CombatState& c) { c.def = 30; }, 1, 1, 100},
        {"resistance", 20, [](CombatState& c) { c.res["fire"] = 50; }, 10, 10, 100},
        {"a damage cut", 20, [](CombatState& c) { c.reduce["guard"] = {1, 25}; }, 15, 15, 100},
        {"a shield absorbs it all", 10,
         [](CombatState& c) {
             c.shield_hp = 50;
             c.shield_until = 200;
         },
         0, 0, 100},
        {"a mana shield spends the mana first", 30,
         [](CombatState& c) {
             // At 1.5 mana a point, 30 mana absorb 20 of the 30 damage; the other 10 reach the hit
             // points and the mana ends at 0.
             c.ms_ratio = 1.5;
             c.ms_until = 200;
             c.mp = 30;
         },
         10, 10, 0},
        {"an expired shield absorbs nothing", 10,
         [](CombatState& c) {
             c.shield_hp = 50;
             c.shield_until = 50;
         },
         10, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CombatState& s = cs();
        s.def = 0;
        s.res.clear();
        s.reduce.clear();
        // ms_ratio keeps its 1.5 from the mana shield case; the zeroed end time is what switches
        // that shield off for the next one.
        s.shield_hp = s.shield_until = s.ms_until = 0;
        s.hp = 500;
        s.mp = 100;
        c.set(s);
        link->sent.clear();
        EXPECT_DOUBLE_EQ(core->combat.hurt(2, c.raw, "fire", "mon", 7), c.dealt);
        EXPECT_DOUBLE_EQ(500 - s.hp, c.hp_lost);
        EXPECT_DOUBLE_EQ(s.mp, c.mp_after);
        // The guard was set for one hit at 25 percent, which turned 20 into 15.
        EXPECT_TRUE(s.reduce.empty()) << "a cut with one hit left is used up";
        const auto hurt = link->to(2, "_cl_hurt");
        ASSERT_EQ(hurt.size(), 1u);
        // In order: damage, kind and id of the source, element, hit points and mana left, whether
        // the player died, and the attacker's name.
        EXPECT_EQ(hurt[0].args, Json::array({c.dealt, "mon", 7, "fire", s.hp, s.mp, false, ""}));
    }
}

TEST_F(CombatTest, SplashReachesAtMostEightOthersAndEndsAtABadEntry) {
    // Good for two main hits: left is 1 after the first claim, and the entry is gone after the
    // second.
    cs().pending["whirlwind"] = {2, 1, 2};
    world.add(1, {1, 0}, Json{{"hp", 5000}});
    Json splash = Json::array({Json::array({1, 30})});  // the main target again: skipped
    for (int64_t id = 10; id < 20; ++id) {
        world.add(id, {2, 1}, Json{{"hp", 5000}});
        splash.push_back(Json::array({id, 30}));
    }
    world.add(30, {9, 9}, Json{{"hp", 5000}});  // beyond the radius
    // Placed ahead of the ten valid targets, so it would stop them if a target out of reach ended
    // the splash.
    splash.insert(splash.begin() + 1, Json::array({30, 30}));
    core->player_hit(2, 1, 30, splash);
    int hit = 0;
    for (int64_t id = 10; id < 20; ++id) hit += world.hp(id) < 5000;
    // Neither the repeated main target nor the far monster uses up one of the eight places, or
    // fewer of these ten would be hit.
    EXPECT_EQ(hit, 8);
    EXPECT_DOUBLE_EQ(world.hp(1), 4970) << "the main target once";
    EXPECT_DOUBLE_EQ(world.hp(30), 5000);
    EXPECT_EQ(cs().pending.at("whirlwind").left, 1);

    later();
    // Refills the ten monsters, so that a loss of hit points below can only come from the second
    // claim.
    for (int64_t id = 10; id < 20; ++id) world.add(id, {2, 1}, Json{{"hp", 5000}});
    core->player_hit(2, 1, 30, Json::array({Json::array({10, 30}), "bad", Json::array({11, 30})}));
    EXPECT_LT(world.hp(10), 5000);
    EXPECT_DOUBLE_EQ(world.hp(11), 5000) << "a malformed entry ends the splash";
    EXPECT_FALSE(cs().pending.contains("whirlwind"));
}

TEST_F(CombatTest, ADeadPlayerTakesNothingAndStandsAtHalfTwoAndAHalfSecondsLater) {
    // Any value but 0 will do; it makes the reset on standing up visible.
    core->sessions.at(2).watch.tp_t = 99;
    // The buff would last until 1000, so only the death can have removed it.
    cs().buffs["x"] = {{{"atk", 2.0}}, 1000};
    // The whole 600 is returned although the player had 500 hit points; only the value sent to the
    // client stops at 0.
    EXPECT_DOUBLE_EQ(core->combat.hurt(2, 600, "hit", "pvp", 5, "Budi"), 600);
    EXPECT_TRUE(cs().dead);
    EXPECT_TRUE(cs().buffs.empty());
    const auto hurt = link->to(2, "_cl_hurt");
    ASSERT_EQ(hurt.size(), 1u);
    EXPECT_EQ(hurt[0].args[4], 0.0) << "hit points are sent not below 0";
    EXPECT_EQ(hurt[0].args[6], true);
    EXPECT_EQ(hurt[0].args[7], "Budi");

    EXPECT_DOUBLE_EQ(core->combat.hurt(2, 50, "hit", "mon", 1), 0);
    EXPECT_EQ(link->to(2, "_cl_hurt").size(), 1u);
    world.add(1, {1, 0}, Json{{"hp", 5000}});
    core->player_hit(2, 1, 10, Json::array());
    EXPECT_DOUBLE_EQ(world.hp(1), 5000) << "the dead cannot hit";

    // Just short of the 2.5 s; the next step of 0.1 reaches it, and the change itself happens in
    // tick().
    clock.engine += 2.4;
    core->combat.tick(0.1);
    EXPECT_TRUE(cs().dead);
    clock.engine += 0.1;
    core->combat.tick(0.1);
    EXPECT_FALSE(cs().dead);
    EXPECT_DOUBLE_EQ(cs().hp, 250);
    EXPECT_DOUBLE_EQ(cs().mp, 50);
    EXPECT_EQ(core->sessions.at(2).watch.tp_t, 0);
    const auto stat = link->to(2, "_cl_stat");
    ASSERT_FALSE(stat.empty());
    // Hit points and mana first, then their maxima: half of 500 and half of 100.
    EXPECT_EQ(stat.back().args, Json::array({250.0, 50.0, 500.0, 100.0}));
}

TEST_F(CombatTest, APotionBeyondThoseOwnedComesOutOfTheSaveAllowanceAndIsRefusedBeyondIt) {
    PlayerSession& s = core->sessions.at(2);
    s.character.save["bag"] = Json::array({Json{{"id", 1}, {"n", 2}}});
    // Those the last save does not hold yet count as what the next one may gain unseen.
    const auto unseen = static_cast<int>(s.saves.allowance.available(core->nowf(), core->val.rates()).items);
    // With an allowance of 0 the loop would only drink the two owned potions and prove nothing
    // about the rest.
    ASSERT_GT(unseen, 0);
    int healed = 0;
    for (int i = 0; i < 2 + unseen; ++i) {
        // Put back before each drink, so that every potion accepted shows as the same step from
        // 100 to 160.
        cs().hp = 100;
        core->use_potion(2, 1);
        healed += cs().hp == 160;
    }
    EXPECT_EQ(healed, 2 + unseen);
    EXPECT_EQ(cheat_log(), "");
    link->sent.clear();
    cs().hp = 100;
    core->use_potion(2, 1);
    EXPECT_DOUBLE_EQ(cs().hp, 100);
    EXPECT_NE(cheat_log().find("minum ramuan 1 yang tidak dimiliki"), std::string::npos);
    // The refused drinker still gets its true values, which corrects a client that already counted
    // the healing.
    EXPECT_EQ(link->to(2, "_cl_stat").size(), 1u);
    // A pickup counts as owned at once, so the same potion that was refused a moment ago now
    // works.
    s.saves.pick[1] = 1;  // one picked up since the save
    core->use_potion(2, 1);
    EXPECT_DOUBLE_EQ(cs().hp, 160);
}

TEST_F(CombatTest, APotionBoughtAndDrunkBeforeTheNextSaveIsNoCheat) {
    PlayerSession& s = core->sessions.at(2);
    // With an empty bag the drink below cannot be covered by a potion the server knows of.
    core->state(2).bag = {};
    core->state_changed(2);
    const int64_t gold = core->state(2).gold;
    ASSERT_GE(gold, 15);
    // Bought at the shop a moment after a save, and drunk at once.
    clock.engine += 3;
    // This save fixes the state before the purchase, so neither the spent gold nor the potion is
    // known when it is drunk.
    ASSERT_EQ(client_save(2, s.character.save), "");
    clock.engine += 0.5;
    cs().hp = 10;
    core->use_potion(2, 1);
    EXPECT_DOUBLE_EQ(cs().hp, 70);
    // The save after it shows the gold spent and no potion.
    clock.engine += 2.5;
    Json after = s.character.save;
    // 15 is the price paid; the bag stays without a potion because it was bought and drunk between
    // the two saves.
    after["gold"] = gold - 15;
    EXPECT_EQ(client_save(2, after), "");
    EXPECT_EQ(cheat_log(), "") << "honest play leaves no line";
}

TEST_F(CombatTest, AMonsterStrikesTowardItsTargetWithItsAttackAndElement) {
    world.add(4, {1, 0}, Json{{"hp", 50}, {"atk", 12}, {"elem", "ice"}});
    core->combat.monster_attack(*world.server_monster(4), 2);
    const auto ma = news("ma");
    ASSERT_EQ(ma.size(), 1u);
    EXPECT_EQ(ma[0].id, 4);
    // The news carries the tile struck at, the player's (0, 0), and not the monster's own.
    EXPECT_EQ(ma[0].data, Json::array({0, 0}));
    const auto hurt = link->to(2, "_cl_hurt");
    ASSERT_EQ(hurt.size(), 1u);
    EXPECT_EQ(hurt[0].args, Json::array({12.0, "mon", 4, "ice", 488.0, 100.0, false, ""}));
    EXPECT_FALSE(news("s").empty()) << "the neighbours see the new hit points";
}

TEST_F(CombatTest, TheKillRewardGoesToTheLastHitterAndNeverPastTheSavesGoldLimit) {
    playing(3, "budi", "Budi");
    core->sessions.at(3).avatar.in_world = true;
    core->sessions.at(3).avatar.tile = {1, 1};
    // The world only records who struck; this hook pays the last hitter from inside the killing
    // blow.
    world.died = [this](int64_t id) { core->combat.reward(*world.server_monster(id), world.mons.at(id).last); };
    // Both gold numbers are 3, so the amount is fixed and can be compared exactly.
    const Json def{{"hp", 20}, {"xp", 7}, {"gold", Json::array({3, 3})}, {"name", "Slime"}};
    world.add(1, {1, 0}, def);
    // Peer 3 strikes first and leaves 15 of 20 hit points; peer 2 then kills, and peer 3 gets no
    // share.
    core->player_hit(3, 1, 5, Json::array());
    core->player_hit(2, 1, 50, Json::array());
    EXPECT_TRUE(link->to(3, "_cl_reward").empty());
    const auto got = link->to(2, "_cl_reward");
    ASSERT_EQ(got.size(), 1u);
    // The kind comes from the monster's mid, "slime", not from the name "Slime" in its definition.
    EXPECT_EQ(got[0].args, Json::array({"slime", 7, 3, Json::array(), Json::array({1, 0}), false}));
    EXPECT_EQ(core->sessions.at(2).saves.earn_gold, 3);
    // The kill's hit-point news follows with the monster at 0.
    EXPECT_EQ(news("mh").back().data, Json::array({0.0, 2, 50.0}));

    PlayerSession& s = core->sessions.at(2);
    // The save leaves room for 4, and the 3 earned above are not in it yet. Only 1 of the next 3
    // still fits, which brings earn_gold to 4.
    s.character.save["gold"] = Validator::GOLD_MAX - 4;
    world.add(2, {1, 0}, def);
    later();
    core->player_hit(2, 2, 50, Json::array());
    const auto capped = link->to(2, "_cl_reward");
    ASSERT_EQ(capped.size(), 2u);
    EXPECT_EQ(capped[1].args[2], 1) << "only what still fits";
    EXPECT_EQ(s.saves.earn_gold, 4);
    EXPECT_FALSE(link->to(2, "_cl_notice").empty());
}

TEST_F(CombatTest, SkillsSetTheirEffectsAndUnknownOnesAreLogged) {
    core->use_skill(2, "power_strike");
    EXPECT_NE(cheat_log().find("memakai skill yang tidak dimiliki: power_strike"), std::string::npos);
    EXPECT_TRUE(cs().pending.empty());
    cs().skills["power_strike"] = 1;
    core->use_skill(2, "power_strike");
    ASSERT_TRUE(cs().pending.contains("power_strike"));
    // At level 1 the skill boosts three hits by a factor of 1.3.
    EXPECT_EQ(cs().pending["power_strike"].left, 3);
    EXPECT_DOUBLE_EQ(cs().pending["power_strike"].dmg, 1.3);
    // The cap grows with the boosted hit: (115 x 1.3) + 5.
    EXPECT_DOUBLE_EQ(Combat::pve_cap(cs(), core->nowf()), 115 * 1.3 + 5);
    // Emptied by hand so that a second use would show; the clock has not moved, so the cooldown
    // still stops it.
    cs().pending.clear();
    core->use_skill(2, "power_strike");
    EXPECT_TRUE(cs().pending.empty()) << "still cooling down";
}

TEST_F(CombatTest, ASkillCostsItsManaAndWithoutItDoesNothing) {
    cs().skills["battle_cry"] = 1;
    const double cost = VocationData::mana_cost("battle_cry", 1);
    ASSERT_GT(cost, 0);
    // Half a point short, the closest the test comes to the cost without meeting it.
    cs().mp = cost - 0.5;
    link->sent.clear();
    core->use_skill(2, "battle_cry");
    EXPECT_TRUE(cs().buffs.empty()) << "no buff at too little mana";
    EXPECT_FALSE(cs().cd.contains("battle_cry")) << "and no cooldown";
    EXPECT_DOUBLE_EQ(cs().mp, cost - 0.5);
    EXPECT_EQ(link->to(2, "_cl_stat").size(), 1u) << "the client is shown its true mana";
    EXPECT_EQ(cheat_log(), "");
    cs().mp = 50;
    core->use_skill(2, "battle_cry");
    EXPECT_TRUE(cs().buffs.contains("battle_cry"));
    EXPECT_DOUBLE_EQ(cs().mp, 50 - cost);
    // A charge of mana needs some to charge with.
    cs().skills["mana_charge"] = 1;
    // Above zero but still too little, and as with the refused cry no cooldown starts.
    cs().mp = 0.5;
    core->use_skill(2, "mana_charge");
    EXPECT_FALSE(cs().cd.contains("mana_charge"));
}

}  // namespace
}  // namespace tavri::test
