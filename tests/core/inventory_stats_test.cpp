/*
 * Checks the values an Inventory derives from level, vocation, worn items and buffs, and the calls
 * that change them: gaining experience, letting buffs run out and drinking potions. Most tests set
 * public members directly and compare the computed results, with item numbers taken from the
 * fixture's item data. The vocation is replaced in SetUp so that the formulas run on their default
 * values unless a test picks another one. The fixture's clock decides whether premium applies, and
 * its change and level records show which notifications were sent.
 */
#include <gtest/gtest.h>

#include "charstate_fixture.hpp"

using charstate_test::CharStateTest;
using tavri::BagEntry;
using tavri::Inventory;

namespace {

class InventoryStatsTest : public CharStateTest {
protected:
    void SetUp() override {
        CharStateTest::SetUp();
        inv.vocation = "nobody";  // falls back to the warrior record, which has no stat keys
    }
};

TEST_F(InventoryStatsTest, FormulasWithDefaultVocationValues) {
    inv.level = 10;
    EXPECT_EQ(inv.atk(), 25);
    // Without a magic vocation the attack power is simply atk.
    EXPECT_EQ(inv.attack_power(), 25);
    EXPECT_EQ(inv.def_(), 10);
    EXPECT_DOUBLE_EQ(inv.hp_max(), 235.0);
    EXPECT_DOUBLE_EQ(inv.mp_max(), 95.0);
    EXPECT_EQ(inv.attack_range(), 1);

    // The values fit 40 x level^1.6, truncated: level 3 gives about 231.98 and so 231, where
    // rounding would give 232.
    struct Case {
        int64_t level, next;
    } table[] = {{1, 40}, {2, 121}, {3, 231}, {5, 525}, {10, 1592}, {20, 4827}, {50, 20912}, {100, 63395}};
    for (const auto& c : table) {
        inv.level = c.level;
        EXPECT_EQ(inv.xp_next(), c.next) << c.level;
    }
}

TEST_F(InventoryStatsTest, MagicVocationUsesTheMagicFormulaTruncated) {
    inv.vocation = "wizard";
    inv.level = 3;
    inv.equip["weapon"] = 20;  // atk 10
    // (6 + 3 x 3 + 10 x 0.5) = 20; with an attack buff of 1.33: 26.6 -> 26 (truncated)
    EXPECT_EQ(inv.attack_power(), 20);
    inv.add_buff("b", "Buff", {{"atk", 1.33}}, 5);
    EXPECT_EQ(inv.magic(), 26);
    EXPECT_EQ(inv.attack_power(), 26);
    EXPECT_EQ(inv.atk(), 18);  // (1 + 3 + 10) x 1.33 = 18.62
    EXPECT_EQ(inv.attack_range(), 4);
}

TEST_F(InventoryStatsTest, ResistanceIsCappedAndBrokenItemsAddNothing) {
    inv.equip["ring"] = 22;    // fire 50, hp 20, mp 5
    inv.equip["shield"] = 23;  // fire 40, ice 10, def 5
    // Ring and shield add up to 50 + 40 = 90, which the cap cuts to 80.
    EXPECT_DOUBLE_EQ(inv.resist("fire"), 80.0);
    EXPECT_DOUBLE_EQ(inv.resist("ice"), 10.0);
    EXPECT_DOUBLE_EQ(inv.resist("holy"), 0.0);

    inv.equip["weapon"] = 20;
    // Durability 0 marks an item as broken though it is still worn. Fire falls to the ring's 50
    // and ice to 0, since just the shield gave it.
    inv.equip_dur["shield"] = 0;
    inv.equip_dur["weapon"] = 0;
    EXPECT_DOUBLE_EQ(inv.resist("fire"), 50.0);
    EXPECT_DOUBLE_EQ(inv.resist("ice"), 0.0);
    EXPECT_EQ(inv.bonus("def"), 0);
    EXPECT_EQ(inv.bonus("atk"), 0);
    EXPECT_EQ(inv.bonus("hp"), 20);
    EXPECT_TRUE(inv.weapon_roll().empty());
    // Speed, mana, kind and element ignore durability.
    EXPECT_DOUBLE_EQ(inv.weapon_speed(), 1.0);
    EXPECT_EQ(inv.weapon_mana(), 3);
    EXPECT_EQ(inv.weapon_kind(), "slash");
    EXPECT_EQ(inv.weapon_elem(), "fire");
}

TEST_F(InventoryStatsTest, WeaponValues) {
    // With no weapon worn, these are the bare-handed values.
    EXPECT_EQ(inv.weapon_elem(), "hit");
    EXPECT_DOUBLE_EQ(inv.weapon_speed(), 1.4);
    EXPECT_EQ(inv.weapon_kind(), "hit");
    EXPECT_EQ(inv.weapon_mana(), 0);
    EXPECT_TRUE(inv.weapon_roll().empty());

    inv.equip["weapon"] = 20;  // fire [2, 6], hit [1, 6]: fire listed first wins the tie on max
    // Rolls are random, so many are drawn to check the bounds. The size is asserted first because
    // operator[] on a map would add a missing element as 0.
    for (int i = 0; i < 200; ++i) {
        Inventory::Roll r = inv.weapon_roll();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_GE(r["fire"], 2);
        EXPECT_LE(r["fire"], 6);
        EXPECT_GE(r["hit"], 1);
        EXPECT_LE(r["hit"], 6);
        EXPECT_DOUBLE_EQ(Inventory::roll_total(r), static_cast<double>(r["fire"] + r["hit"]));
    }
    EXPECT_EQ(inv.weapon_elem(), "fire");

    // Damage in the wrong form gives no roll and the bare-handed element, but the rest of the item
    // still counts: its speed is 1.2, not 1.4.
    inv.equip["weapon"] = 31;  // dmg is a list, not a map
    EXPECT_TRUE(inv.weapon_roll().empty());
    EXPECT_EQ(inv.weapon_elem(), "hit");
    EXPECT_DOUBLE_EQ(inv.weapon_speed(), 1.2);
}

// Each level passed is reported separately and in order, and hit points and mana are refilled,
// which is why both start low.
TEST_F(InventoryStatsTest, GainingExperiencePassesSeveralLevels) {
    inv.hp = 1;
    inv.mp = 0;
    inv.gain_xp(200);  // 40 to level 2, 121 to level 3, 39 left
    EXPECT_EQ(inv.level, 3);
    EXPECT_EQ(inv.xp, 39);
    EXPECT_EQ(levels, (std::vector<int64_t>{2, 3}));
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max());
    EXPECT_DOUBLE_EQ(inv.mp, inv.mp_max());
    EXPECT_GT(changes, 0);
}

TEST_F(InventoryStatsTest, PremiumExperienceRoundsHalvesAwayFromZero) {
    // Premium lasts one more hour on the test clock and multiplies experience by 1.5: 3 becomes
    // 4.5 and then 5, and -3 becomes -4.5 and then -5.
    write_account(engine::Json{{"premium_until", clock.unix + 3600}});
    struct Case {
        int64_t gain, added;
    } cases[] = {{3, 5}, {1, 2}, {2, 3}, {-3, -5}, {0, 0}};
    for (const auto& c : cases) {
        // Reset for each case. The largest sum is 15, below the 40 for level 2, so no level-up
        // takes experience away.
        inv.level = 1;
        inv.xp = 10;
        inv.gain_xp(c.gain);
        EXPECT_EQ(inv.xp, 10 + c.added) << c.gain;
    }
    clock.advance(3601);  // premium over: no multiplier whatever the settings say
    inv.xp = 0;
    inv.gain_xp(3);
    EXPECT_EQ(inv.xp, 3);
}

TEST_F(InventoryStatsTest, BuffsMultiplyExpireAndCutHitPoints) {
    inv.level = 10;
    inv.add_buff("a", "A", {{"def", 1.5}}, 2.0);
    inv.add_buff("b", "B", {{"def", 2.0}, {"atk", 1.1}}, 5.0);
    // Buffs on the same stat multiply: 1.5 x 2.0 = 3, which turns the defence of 10 into 30. A
    // stat without a buff has the factor 1.
    EXPECT_DOUBLE_EQ(inv.buff_mult("def"), 3.0);
    EXPECT_DOUBLE_EQ(inv.buff_mult("taken"), 1.0);
    EXPECT_EQ(inv.def_(), 30);

    // The same id replaces, it does not stack; its time starts again.
    inv.add_buff("a", "A", {{"def", 1.5}}, 2.0);
    EXPECT_DOUBLE_EQ(inv.buff_mult("def"), 3.0);

    inv.equip["ring"] = 22;
    // With the ring the maximum is 235 + 20 = 255, so the cut on expiry is plain to see.
    inv.hp = 400;  // above any maximum
    inv.mp = 400;
    int before = changes;
    inv.tick_buffs(1.0);
    EXPECT_EQ(inv.buffs.size(), 2u);
    EXPECT_EQ(changes, before);  // nothing ran out
    inv.tick_buffs(1.0);         // "a" reaches 0 and goes
    EXPECT_EQ(inv.buffs.size(), 1u);
    EXPECT_DOUBLE_EQ(inv.buff_mult("def"), 2.0);
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max());
    EXPECT_DOUBLE_EQ(inv.mp, 400);  // mana is not cut
    // Two of the five seconds of b are gone, so 3.5 overshoots the 3 left; a buff must also go
    // when its time passes below 0.
    inv.tick_buffs(3.5);
    EXPECT_TRUE(inv.buffs.empty());
}

TEST_F(InventoryStatsTest, BuffTextRoundsAndSkipsUnknownStats) {
    const auto& items = tavri::Items::instance();
    EXPECT_EQ(Inventory::buff_text(items.get_item(3)), "ATK +20%, Damage diterima -10% (30 dtk)");
    // 1.125 -> 12.5 -> 13 (half away from zero); "speed" gives nothing; default time 60.
    EXPECT_EQ(Inventory::buff_text(items.get_item(4)), "DEF +13% (60 dtk)");
}

TEST_F(InventoryStatsTest, PotionsHealBuffAndStayWhenUseless) {
    std::vector<int64_t> sent;
    inv.hooks.send_potion = [&](int64_t id) { sent.push_back(id); };
    // Full hit points and mana make healing potions useless. Using one must then return an empty
    // string and leave the count as it was.
    inv.hp = inv.hp_max();
    inv.mp = inv.mp_max();
    inv.bag[0] = BagEntry{2, 2, -1};
    inv.bag[1] = BagEntry{1, 1, -1};
    inv.bag[2] = BagEntry{3, 2, -1};

    EXPECT_EQ(inv.use_slot(0), "");  // mana already full
    EXPECT_EQ(inv.bag[0]->n, 2);
    EXPECT_FALSE(inv.quick_potion("hp"));
    EXPECT_FALSE(inv.quick_potion("mp"));

    // A buff potion is drunk at full health.
    EXPECT_EQ(inv.use_slot(2), "potion");
    EXPECT_EQ(inv.bag[2]->n, 1);
    ASSERT_TRUE(inv.buffs.count("item_3"));
    EXPECT_EQ(inv.buffs["item_3"].name, "Ramuan Uji");
    EXPECT_DOUBLE_EQ(inv.buffs["item_3"].left, 30.0);
    EXPECT_EQ(messages.back(), "Ramuan Uji aktif: ATK +20%, Damage diterima -10% (30 dtk)");
    inv.tick_buffs(10);
    // The ten seconds that passed had left 20; drinking again sets 30. The buff is stored under
    // item_3, so the second drink replaces the first, and the last potion empties the cell.
    EXPECT_EQ(inv.use_slot(2), "potion");  // again: time reset, multiplier not doubled
    EXPECT_DOUBLE_EQ(inv.buffs["item_3"].left, 30.0);
    EXPECT_DOUBLE_EQ(inv.buff_mult("atk"), 1.2);
    EXPECT_FALSE(inv.bag[2]);

    inv.hp = inv.hp_max() - 20;
    inv.mp = 10;
    EXPECT_TRUE(inv.quick_potion("hp"));
    EXPECT_DOUBLE_EQ(inv.hp, inv.hp_max());  // +50 stops at the maximum
    EXPECT_FALSE(inv.bag[1]);
    // Using an item by id finds it in the bag: one of the two mana potions goes and mana rises by
    // 30, from 10 to 40.
    EXPECT_EQ(inv.use_item_id(2), "potion");
    EXPECT_DOUBLE_EQ(inv.mp, 40);
    EXPECT_TRUE(sent.empty());  // offline: the server is not told

    // From here the client counts as online, so the next potion is also reported to the server by
    // its item id, once.
    inv.hooks.is_client_online = [] { return true; };
    EXPECT_TRUE(inv.quick_potion("mp"));
    EXPECT_EQ(sent, (std::vector<int64_t>{2}));
}

}  // namespace
