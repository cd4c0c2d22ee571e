/*
 * Checks the skill-point arithmetic, the values per rank, the texts and names, and the training of
 * skills, all of which rest on a table of vocations and one of skills. The tables are reached
 * through static calls, so load_from in the middle of a test changes what the lookups after it
 * see, and checks of the first contents must stand before it. The language is a shared singleton
 * too. The last test works on the fixture's inv instead, and counts what happened through changes
 * and a save hook.
 */
#include <gtest/gtest.h>

#include <set>

#include "charstate_fixture.hpp"
#include "core/lang.hpp"

using charstate_test::CharStateTest;
using tavri::VocationData;

namespace {

using VocationDataTest = CharStateTest;

// Level 8 gives the first point and each level after it one more, so level 20 gives 20 - 7 = 13.
// Lower and negative levels give 0.
TEST_F(VocationDataTest, SkillPointsComeFromLevelEight) {
    struct Case {
        int64_t level;
        int total;
    } cases[] = {{1, 0}, {7, 0}, {8, 1}, {20, 13}, {-50, 0}};
    for (const auto& c : cases) EXPECT_EQ(VocationData::points_total(c.level), c.total) << c.level;

    // rank_cost is the price of the single step up to that rank, not a running sum; the first rank
    // is free.
    struct Cost {
        int rank, cost;
    } costs[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {5, 5}};
    for (const auto& c : costs) EXPECT_EQ(VocationData::rank_cost(c.rank), c.cost) << c.rank;

    // Spending adds up the steps: rank 3 costs 0 + 2 + 3 = 5, rank 4 costs 9 and rank 5 costs 14.
    EXPECT_EQ(VocationData::points_spent({{"a", 3}, {"b", 1}}), 5);
    EXPECT_EQ(VocationData::points_spent({{"a", 5}, {"b", 4}, {"c", 2}}), 14 + 9 + 2);
    // Level 20 leaves 13 - 5 = 8. Level 9 has earned 2 points, and 2 - 5 = -3 is cut to 0.
    EXPECT_EQ(VocationData::points_left(20, {{"a", 3}}), 8);
    EXPECT_EQ(VocationData::points_left(9, {{"a", 3}}), 0);  // never below 0
}

// Rank 0 reads the first value of the list and rank 9 the last, so a rank out of range still gets
// an answer. An empty list and an unknown skill both give 0.
TEST_F(VocationDataTest, PerRankValuesClampTheRank) {
    EXPECT_DOUBLE_EQ(VocationData::val("strike", 0), 10);
    EXPECT_DOUBLE_EQ(VocationData::val("strike", 3), 30);
    EXPECT_DOUBLE_EQ(VocationData::val("strike", 9), 50);
    EXPECT_DOUBLE_EQ(VocationData::cooldown("strike", 9), 1);
    EXPECT_DOUBLE_EQ(VocationData::cooldown("guard", 2), 10);  // no list: a single 10
    EXPECT_DOUBLE_EQ(VocationData::val("late", 2), 0);         // empty list
    EXPECT_DOUBLE_EQ(VocationData::val("nope", 1), 0);
    EXPECT_EQ(VocationData::rank_price("strike", 3), 300);
    EXPECT_EQ(VocationData::unlock_quest("strike"), "skill_strike");
}

TEST_F(VocationDataTest, DescribeWritesWholeValuesWithoutDecimals) {
    EXPECT_EQ(VocationData::describe("guard", 1), "Kurangi 12%");
    EXPECT_EQ(VocationData::describe("guard", 2), "Kurangi 2.50%");
    EXPECT_EQ(VocationData::describe("strike", 0), "Damage +10% (10)");  // every {v}, rank at least 1
    EXPECT_EQ(VocationData::describe("wall", 1), "");                  // no desc
    EXPECT_EQ(VocationData::describe("nope", 1), "");
}

TEST_F(VocationDataTest, VocationLookupsFallBackToTheWarrior) {
    // Addresses are compared, since equal contents would not prove that the unknown id got the
    // warrior's own record.
    EXPECT_EQ(&VocationData::voc("pirate_king"), &VocationData::voc("warrior"));
    EXPECT_DOUBLE_EQ(VocationData::voc_num("wizard", "magic_lvl", 2), 3);
    EXPECT_DOUBLE_EQ(VocationData::voc_num("wizard", "hp_base", 100), 100);

    std::string empty = engine::user_path("empty.json");
    engine::write_text(empty, "{}");
    // Loading replaces both tables whole: after an empty file and a missing one, nothing of the
    // earlier data may remain, and the lookups still have to answer.
    VocationData::load_from(empty, engine::user_path("no_such_skills.json"));
    EXPECT_TRUE(VocationData::voc("warrior").empty());
    EXPECT_EQ(VocationData::vocation_name("dark_knight"), "Dark Knight");
    EXPECT_TRUE(VocationData::all_skill_ids().empty());
    EXPECT_FALSE(VocationData::has_skill("strike"));
}

// Names follow the current language; the table's own name only shows for a vocation the
// language files do not know, and an unknown id shows the warrior's name.
TEST_F(VocationDataTest, VocationNamesFollowTheLanguage) {
    tavri::Lang& lang = tavri::Lang::instance();
    // The language outlives this test, so the one in use is kept here and set again at the end.
    const std::string before = lang.code();
    struct Case {
        const char* lang;
        const char* id;
        const char* want;
    } cases[] = {{"id", "warrior", "Prajurit"}, {"id", "wizard", "Penyihir"}, {"id", "pirate_king", "Prajurit"},
                 {"en", "warrior", "Warrior"},  {"en", "wizard", "Wizard"},   {"pl", "pirate_king", "Wojownik"},
                 {"th", "wizard", "จอมเวท"}};
    for (const auto& c : cases) {
        lang.set_language(c.lang, false);
        EXPECT_EQ(VocationData::vocation_name(c.id), c.want) << c.lang << " " << c.id;
    }

    std::string table = engine::user_path("own_names.json");
    engine::write_text(table, R"({"warrior": {"name": "Ksatria"}, "druid": {"name": "Dukun"}, "bard": {}})");
    VocationData::load_from(table, engine::user_path("no_such_skills.json"));
    // The language's name wins over the table's: the warrior is Ksatria in the table but Guerrero
    // here.
    lang.set_language("es", false);
    EXPECT_EQ(VocationData::vocation_name("druid"), "Dukun");
    EXPECT_EQ(VocationData::vocation_name("bard"), "Bard");  // no name: the id capitalised
    EXPECT_EQ(VocationData::vocation_name("warrior"), "Guerrero");
    lang.set_language(before, false);
}

TEST_F(VocationDataTest, SkillListsAndIcons) {
    // Ascending level (2, 5, 5, 9); the two of level 5 in either order.
    auto warrior = VocationData::skill_ids_for("warrior");
    ASSERT_EQ(warrior.size(), 4u);
    EXPECT_EQ(warrior[0], "guard");
    // Entries 1 and 2, the end being left out; as a set, their order does not count.
    EXPECT_EQ(std::set<std::string>(warrior.begin() + 1, warrior.begin() + 3), (std::set<std::string>{"late", "strike"}));
    EXPECT_EQ(warrior[3], "wall");
    EXPECT_EQ(VocationData::skill_ids_for("wizard"), (std::vector<std::string>{"bolt"}));
    EXPECT_TRUE(VocationData::skill_ids_for("bard").empty());
    EXPECT_EQ(VocationData::skill_icon_name("strike"), "skill_strike");
    EXPECT_EQ(VocationData::skill_icon_name("nope"), "");
    EXPECT_EQ(VocationData::skill_icon("nope"), nullptr);
    EXPECT_EQ(VocationData::skill_icon("bolt"), nullptr);  // no icon named
    EXPECT_EQ(VocationData::skill_slot("guard"), "defense");
    EXPECT_EQ(VocationData::skill_slot("bolt"), "attack");
    EXPECT_EQ(VocationData::skill("strike")["name"], "Serang");
    EXPECT_TRUE(VocationData::skill("nope").empty());
}

TEST_F(VocationDataTest, TrainingRaisesRanksAndFillsAnEmptySlotOnly) {
    int saves = 0;
    inv.char_name = "Ayu";
    inv.hooks.is_client_online = [] { return true; };
    inv.hooks.send_save = [&](const engine::Json&) { ++saves; };

    inv.train_skill("guard");
    EXPECT_EQ(inv.skill_rank("guard"), 1);
    EXPECT_EQ(inv.equipped["defense"], "guard");
    EXPECT_EQ(saves, 1);
    inv.train_skill("wall");  // the defence slot already holds guard
    EXPECT_EQ(inv.equipped["defense"], "guard");
    EXPECT_EQ(inv.skill_rank("wall"), 1);

    for (int i = 0; i < 4; ++i) inv.train_skill("guard");
    EXPECT_EQ(inv.skill_rank("guard"), 5);
    int before_changes = changes, before_saves = saves;
    inv.train_skill("guard");  // at the top rank: nothing, no save
    inv.train_skill("nope");
    EXPECT_EQ(inv.skill_rank("guard"), 5);
    EXPECT_EQ(changes, before_changes);
    EXPECT_EQ(saves, before_saves);

    inv.equip_skill("strike");  // not held
    // count only looks, while reading with [] would itself create the key.
    EXPECT_FALSE(inv.equipped.count("attack"));
    inv.equip_skill("wall");
    EXPECT_EQ(inv.equipped["defense"], "wall");
    // Just the change to wall was saved, so the refused strike sent nothing.
    EXPECT_EQ(saves, before_saves + 1);
}

}  // namespace
