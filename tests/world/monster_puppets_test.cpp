/*
 * Calls the handlers of `MonsterPuppets` directly with the values a server would send and checks
 * the monsters, character, floating numbers and chat lines that result. `on_mons` and `on_near`
 * create and remove puppets from lists; moves, attacks, hit points and deaths then address them by
 * id, so a list has to come first. The world's monster list and the spawner's id table have to
 * agree with what `find` returns.
 */
#include <gtest/gtest.h>

#include "combat_fixture.hpp"
#include "net/net.hpp"
#include "world/monster.hpp"
#include "world/monster_puppets.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_damage.hpp"

namespace tavri::test {
namespace {

using engine::Cell;
using engine::Json;

class MonsterPuppetsTest : public CombatTest {
protected:
    // Built on the world, so it is made after `start` and released before the base fixture tears
    // down.
    std::unique_ptr<MonsterPuppets> puppets;

    void SetUp() override {
        CombatTest::SetUp();
        ASSERT_TRUE(start({"S" + std::string(60, '.'), std::string(61, '.')}));
        // Emptied so that `listed` counts puppets only.
        w->monsters.clear();
        puppets = std::make_unique<MonsterPuppets>(*w);
    }
    void TearDown() override {
        puppets.reset();
        CombatTest::TearDown();
    }
    // The order is id, monster name, x, y, hit points, maximum, facing, level. The row is fixed at
    // 0 and the maximum at 20, so any lower `hp` makes a hurt monster.
    static Json entry(int64_t id, int x, double hp = 20, const char* mid = "lemah") {
        return Json::array({id, mid, x, 0, hp, 20, "left", 0});
    }
    size_t listed() const { return w->monsters.size(); }
};

TEST_F(MonsterPuppetsTest, EntriesAreCheckedElementByElementAndABadOneIsSkipped) {
    puppets->on_mons(Json::array({
        entry(1, 3, 12),
        Json::array({2, "lemah", 4, 0, 20}),               // too short
        Json::array({"3", "lemah", 5, 0, 20, 20}),         // id not a whole number
        Json::array({4, "lemah", 6.5, 0, 20, 20}),         // tile not whole
        Json::array({5, "lemah", 7, 0, "full", 20}),       // hit points not a number
        entry(6, 8, 20, "nobody"),                         // not in the monster table
        Json::array({7, "ganas", 9, 0, 100, 5000}),        // six elements: facing and level default
        "junk",
    }));
    // Of the eight elements only ids 1 and 7 survive; a bad one doesn't stop those after it from
    // being read.
    ASSERT_EQ(listed(), 2u);
    Monster* a = puppets->find(1);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->puppet);
    EXPECT_EQ(a->tile, (Cell{3, 0}));
    EXPECT_DOUBLE_EQ(a->hp, 12);
    EXPECT_EQ(a->dir, "left");
    EXPECT_TRUE(a->bar_visible()) << "a hurt monster shows its bar";
    Monster* b = puppets->find(7);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->dir, "down");
    EXPECT_DOUBLE_EQ(b->hp_max, 5000);
    // Later news for ids without a puppet changes nothing and breaks nothing.
    puppets->on_hp(6, 1, 2, 5);
    puppets->on_move(6, {1, 1}, "up");
    puppets->on_die(6);
    EXPECT_EQ(listed(), 2u);
    // A full list replaces everything.
    puppets->on_mons(Json::array());
    EXPECT_EQ(listed(), 0u);
    EXPECT_TRUE(w->spawner().mon_by_id.empty());
}

TEST_F(MonsterPuppetsTest, ANearListReconcilesThePuppetsAroundThePlayer) {
    w->movement().place({0, 0});
    puppets->on_mons(Json::array({entry(1, 10), entry(2, 30), entry(3, 40), entry(4, 5)}));
    ASSERT_EQ(listed(), 4u);
    // What happens to an unlisted puppet depends on its distance from the player at (0, 0): 10
    // goes, 30 stays, 40 goes. Listed ones are updated, or created when new, which leaves ids 2, 4
    // and 5.
    puppets->on_near(Json::array({Json::array({4, "lemah", 6, 0, 19.6, 20, "right", 0}), entry(5, 12)}));
    EXPECT_FALSE(puppets->find(1)) << "10 tiles away and not listed: gone at once";
    EXPECT_TRUE(puppets->find(2)) << "30 tiles away: kept";
    EXPECT_FALSE(puppets->find(3)) << "beyond 32 tiles: gone";
    Monster* moved = puppets->find(4);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->tile, (Cell{6, 0}));
    EXPECT_EQ(moved->dir, "right");
    EXPECT_DOUBLE_EQ(moved->hp, 20) << "a difference of 0.4 leaves the bar";
    EXPECT_TRUE(puppets->find(5));
    EXPECT_EQ(listed(), 3u);
}

TEST_F(MonsterPuppetsTest, MovesAttacksHitPointsAndDeathsFollowTheServer) {
    w->movement().place({0, 0});
    puppets->on_mons(Json::array({entry(1, 10)}));
    Monster* m = puppets->find(1);
    ASSERT_TRUE(m);
    puppets->on_move(1, {12, 0}, "right");
    EXPECT_EQ(m->tile, (Cell{12, 0}));
    EXPECT_TRUE(m->moving) << "two cells slide";
    puppets->on_move(1, {15, 0}, "sideways");
    EXPECT_FALSE(m->moving) << "three cells jump";
    // After a jump the drawn position matches the cell at once: 64 px per column, and y at the
    // lower edge of row 0.
    EXPECT_EQ(m->foot(), (engine::Vec2{15 * 64, 64}));
    EXPECT_EQ(m->dir, "right") << "an unknown facing is ignored";
    // The target cell is directly below the monster, so it turns down to strike.
    puppets->on_attack(1, {15, 1});
    EXPECT_EQ(m->dir, "down");
    EXPECT_GT(m->attack_anim, 0);

    // The new hit points are taken as sent, not worked out from the damage, which serves only for
    // the number shown: 6.7 is cut to 6, not rounded to 7.
    puppets->on_hp(1, 14, net().my_id(), 6.7);
    EXPECT_DOUBLE_EQ(m->hp, 14);
    ASSERT_FALSE(floats().empty());
    EXPECT_EQ(floats().back(), "6");
    EXPECT_EQ(w->effects().floats().back().size, 14) << "the own hit in yellow";
    // Adding 7 gives an id that is surely not the own one.
    puppets->on_hp(1, 10, net().my_id() + 7, 4);
    EXPECT_EQ(w->effects().floats().back().size, 11) << "another player's hit in grey";

    puppets->on_die(1);
    // The node can still be read right after its death, though the list, the id lookup and its
    // cell have already let it go.
    EXPECT_TRUE(m->dead());
    EXPECT_EQ(listed(), 0u);
    EXPECT_FALSE(puppets->find(1));
    EXPECT_FALSE(w->monster_at({15, 0}));
}

TEST_F(MonsterPuppetsTest, TheServersHurtIsAppliedToTheCharacter) {
    Inventory& i = inv();
    // Sends back the current hit points and mana, so a hit of 0 changes nothing but still shows
    // its number.
    puppets->on_hurt(0, "mon", 0, "hit", i.hp, i.mp, false, "");
    EXPECT_EQ(floats().back(), "0");
    EXPECT_FALSE(played(PlayerDamage::HURT_SFX)) << "an absorbed hit makes no sound";

    // 40 and 7 are the resulting values, not amounts to subtract: health becomes 40 whatever the
    // 12 says.
    puppets->on_hurt(12, "mon", 0, "hit", 40, 7, false, "");
    EXPECT_DOUBLE_EQ(i.hp, 40);
    EXPECT_DOUBLE_EQ(i.mp, 7);
    EXPECT_EQ(floats().back(), "12");
    EXPECT_TRUE(played(PlayerDamage::HURT_SFX));

    puppets->on_stat(55, 9);
    EXPECT_DOUBLE_EQ(i.hp, 55);
    EXPECT_DOUBLE_EQ(i.mp, 9);

    puppets->on_hurt(80, "pvp", 3, "fire", 0, 0, true, "Budi");
    EXPECT_TRUE(w->player_dead);
    EXPECT_NE(last_line(), nullptr);
    bool named = false;
    // Searches all lines, so the name may stand in any of them and not just the last.
    for (const auto& l : w->chat_lines()) named |= l.text.find("Budi") != std::string::npos;
    EXPECT_TRUE(named) << "a killing PvP hit names the attacker";
    const double hp = i.hp;
    puppets->on_hurt(5, "mon", 0, "hit", 99, 0, false, "");
    EXPECT_DOUBLE_EQ(i.hp, hp) << "nothing while dead";
}

TEST_F(MonsterPuppetsTest, AKillRewardIsCreditedAndTold) {
    Inventory& i = inv();
    const int64_t xp = i.xp, gold = i.gold;
    // No gold and no drops: both parts are left out of the line instead of showing zero.
    puppets->on_reward("lemah", 5, 0, Json::array(), {2, 0}, false);
    EXPECT_EQ(i.xp, xp + 5);
    EXPECT_EQ(i.gold, gold);
    ASSERT_TRUE(last_line());
    EXPECT_EQ(last_line()->text, "Lemah dikalahkan!  +5 XP");
    // The drops are names; the number 7 among them is skipped and doesn't reach the line.
    puppets->on_reward("lemah", 5, 3, Json::array({"Pedang Uji", 7}), {2, 0}, false);
    EXPECT_EQ(i.gold, gold + 3);
    EXPECT_EQ(last_line()->text, "Lemah dikalahkan!  +5 XP  +3 emas  (jatuh: Pedang Uji)");
    puppets->on_reward("hilang", 2, 0, Json::array(), {2, 0}, true);
    EXPECT_EQ(last_line()->text, "hilang dikalahkan!  +2 XP") << "an unknown monster is named by its id";
}

}  // namespace
}  // namespace tavri::test
