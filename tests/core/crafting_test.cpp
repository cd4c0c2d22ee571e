#include <gtest/gtest.h>

#include <cstdio>
#include <deque>

#include "core/character_fixture.hpp"
#include "core/crafting.hpp"
#include "core/quests.hpp"

using tavri::Crafting;
using tavri::testing::json;

namespace {

// Packaged items used: ore 430 (T1), 431-434 (T2 v1..v4); bars 580 (T1), 583 (T2.3);
// 1 small health potion (stacks, heavy enough to matter nowhere); 10100 copper sword
// (quality line 10100..10104, does not stack); 97 training sword (no quality line).
const char* TABLE = R"({
  "stations": [{"id": "smith", "name": "Bengkel", "cell": [3, 4]}],
  "skills": {"smith": {"label": "Pandai Besi", "verb": "Menempa"},
             "tanner": {"label": "Penyamak", "unlock": [1, 4, 8]}},
  "recipes": [
    {"station": "smith", "out": 580, "tier": 1, "in": [{"res": "ore", "tier": 1, "n": 2}]},
    {"station": "smith", "out": 10100, "tier": 1, "in": [{"res": "bar", "tier": 1, "n": 3}]},
    {"station": "smith", "out": 10100, "n": 2, "tier": 1, "in": [{"item": 97, "n": 1}, {"res": "bar", "tier": 1}]},
    {"station": "smith", "out": 583, "tier": 2, "in": [{"res": "ore", "tier": 2, "n": 3}]},
    {"station": "smith", "out": 1, "n": 5, "tier": 1, "in": []},
    {"station": "smith", "out": 424242, "tier": 1, "in": []},
    {"station": "tanner", "out": 610, "tier": 1, "in": [{"res": "hide", "tier": 1, "n": 2}]}
  ]
})";

class CraftingTest : public tavri::testing::CharacterTest {
protected:
    std::deque<double> draws;  // quality rolls handed out in order; 0.5 (normal) when empty

    void SetUp() override {
        CharacterTest::SetUp();
        Crafting::set_cfg(json(TABLE));
        tavri::Quests::set_book(json("{}"));
    }
    void TearDown() override {
        Crafting::set_cfg(tavri::testing::packaged("crafting.json"));
        tavri::Quests::set_book(tavri::testing::packaged("quests.json"));
        CharacterTest::TearDown();
    }
    engine::Json recipe(size_t i) { return engine::json_array(Crafting::cfg(), "recipes")[i]; }
    tavri::CraftResult craft(size_t i, int64_t times) {
        return Crafting::craft(inv, recipe(i), times, [this] {
            if (draws.empty()) return 0.5;
            double r = draws.front();
            draws.pop_front();
            return r;
        });
    }
};

TEST_F(CraftingTest, ExperiencePerLevelFollowsTheCurve) {
    struct Case {
        int64_t lv, want;
    } cases[] = {{1, 80}, {2, 166}, {5, 545}, {10, 1439}, {20, 3880}, {49, 14147}};
    for (const auto& c : cases) EXPECT_EQ(Crafting::xp_next(c.lv), c.want) << "level " << c.lv;
}

TEST_F(CraftingTest, RecipeUnlockLevels) {
    struct Case {
        const char* recipe;
        int64_t want;
    } cases[] = {
        {R"({"station": "smith", "tier": 1})", 1},
        {R"({"station": "smith", "tier": 2})", 5},
        {R"({"station": "smith", "tier": 2, "v": 3})", 7},
        {R"({"station": "smith", "tier": 2, "v": 4})", 8},
        {R"({"station": "smith", "tier": 8, "v": 4})", 49},  // tier 8 runs up to the maximum level
        {R"({"station": "smith", "tier": 8})", 48},
        // Variant from the ingredients when the recipe names none: 10 + (16 - 10) * 1 / 4.
        {R"({"station": "smith", "tier": 3, "in": [{"res": "ore", "tier": 3, "v": 2}, {"item": 5}]})", 11},
        {R"({"station": "smith", "tier": 2, "v": 0})", 5},
        // A skill's own list; past its end the last entry holds and next - base is 0.
        {R"({"station": "tanner", "tier": 2, "v": 3})", 6},
        {R"({"station": "tanner", "tier": 5, "v": 4})", 8},
    };
    for (const auto& c : cases) EXPECT_EQ(Crafting::recipe_unlock(json(c.recipe)), c.want) << c.recipe;
    EXPECT_EQ(Crafting::unlock_level(0), 1);
    EXPECT_EQ(Crafting::unlock_level(9), 48);
    EXPECT_EQ(Crafting::unlock_level(3, "tanner"), 8);
}

TEST_F(CraftingTest, IngredientMatchingCountingAndNames) {
    put(0, 432, 4);   // ore T2 v2
    put(1, 433, 2);   // ore T2 v3
    put(2, 430, 7);   // ore T1
    put(3, 432, 1);
    struct Case {
        const char* ing;
        int64_t have;
        const char* name;
        int64_t icon;
    } cases[] = {
        {R"({"res": "ore", "tier": 2})", 7, "Bijih T2 (jenis apa pun)", 431},
        {R"({"res": "ore", "tier": 2, "v": 2})", 5, "Bijih T2.2 (jenis apa pun)", 432},
        {R"({"res": "ore", "tier": 2, "v": 1})", 0, "Bijih T2 (jenis apa pun)", 431},
        {R"({"res": "ore", "tier": 1})", 7, "Bijih T1 (jenis apa pun)", 430},
        {R"({"res": "ore"})", 0, "Bijih T0 (jenis apa pun)", -1},  // no tier means tier 0
        {R"({"res": "fishmeat", "tier": 9})", 0, "Daging Ikan T9 (jenis apa pun)", -1},
        {R"({"item": 433})", 2, "", 433},
    };
    for (const auto& c : cases) {
        const auto ing = json(c.ing);
        EXPECT_EQ(Crafting::have(inv, ing), c.have) << c.ing;
        if (*c.name) {
            EXPECT_EQ(Crafting::ing_name(ing), c.name) << c.ing;
        }
        EXPECT_EQ(Crafting::ing_icon_id(ing), c.icon) << c.ing;
    }
    EXPECT_EQ(Crafting::max_times(inv, recipe(3)), 2);
    EXPECT_EQ(Crafting::max_times(inv, recipe(4)), 999999);
}

TEST_F(CraftingTest, BlockReasons) {
    EXPECT_EQ(Crafting::block_reason(inv, recipe(0)), "Bahan belum cukup.");
    put(0, 431, 3);
    EXPECT_EQ(Crafting::block_reason(inv, recipe(3)), "Butuh skill Pandai Besi Lv 5 (levelmu 1).");
    inv.gather["smith"] = tavri::SkillProgress{5, 0};
    EXPECT_EQ(Crafting::block_reason(inv, recipe(3)), "");
    const auto r = Crafting::craft(inv, json(R"({"station": "smith", "out": 580, "tier": 8})"), 1);
    EXPECT_EQ(r.made, 0);
    EXPECT_EQ(r.msg, "Butuh skill Pandai Besi Lv 48 (levelmu 5).");
    EXPECT_EQ(inv.bag[0]->n, 3);
}

TEST_F(CraftingTest, CraftIsCappedByIngredientsAndRecordsEverything) {
    put(0, 430, 9);
    const auto r = craft(0, 10);
    EXPECT_EQ(r.made, 4);
    EXPECT_EQ(r.msg, "Berhasil membuat Batang Tembaga x4.");
    EXPECT_EQ(r.up, "");
    EXPECT_EQ(inv.bag_count(430), 1);
    EXPECT_EQ(inv.bag_count(580), 4);
    EXPECT_EQ(inv.stats.craft["580"], 4);
    EXPECT_EQ(inv.stats.craft_st["smith"], 4);
    EXPECT_EQ(Crafting::xp(inv, "smith"), 48);  // four separate gains of 12
    EXPECT_EQ(Crafting::level(inv, "smith"), 1);
}

TEST_F(CraftingTest, LowestVariantIngredientsGoFirst) {
    put(0, 433, 2);  // v3
    put(1, 434, 5);  // v4
    put(2, 432, 2);  // v2
    inv.gather["smith"] = tavri::SkillProgress{5, 0};
    ASSERT_EQ(craft(3, 1).made, 1);
    EXPECT_EQ(inv.bag_count(432), 0);
    EXPECT_EQ(inv.bag_count(433), 1);
    EXPECT_EQ(inv.bag_count(434), 5);
}

TEST_F(CraftingTest, FullBagOnTheFirstRoundLeavesTheBagIdentical) {
    // No free cell, a worn sword before the others, and a worn training sword as the
    // ingredient: taking it frees one cell, the round makes two swords, only one fits, and
    // everything must be as before (the older worn copy and the ingredient's wear included).
    put(0, 10100, 1, 40);
    put(1, 97, 1, 55);
    put(2, 580, 5);
    fill_bag(1);
    const auto before = inv.bag;

    const auto r = craft(2, 1);
    EXPECT_EQ(r.made, 0);
    EXPECT_EQ(r.msg, "Ransel penuh! Kosongkan satu slot.");
    EXPECT_EQ(r.up, "");
    EXPECT_EQ(inv.bag, before);
    EXPECT_TRUE(inv.stats.craft.empty());
    EXPECT_EQ(Crafting::xp(inv, "smith"), 0);
}

TEST_F(CraftingTest, FullBagLaterInTheBatchKeepsEarlierCraftsAndRestoresTheFailedRound) {
    // Three free cells and bars for four swords: three are made, the fourth round finds no
    // cell and gives its bars back (one bar stays behind, so its cell never frees).
    put(0, 580, 13);
    fill_bag(1);
    for (int c : {3, 9, 17}) inv.bag[static_cast<size_t>(c)].reset();

    const auto r = craft(1, 999999);
    EXPECT_EQ(r.made, 3);
    EXPECT_EQ(r.msg, "Berhasil membuat Pedang Tembaga x3.");
    EXPECT_EQ(inv.bag_count(580), 4);
    EXPECT_EQ(inv.bag_count(10100), 3);
    EXPECT_EQ(inv.stats.craft["10100"], 3);
    EXPECT_EQ(Crafting::xp(inv, "smith"), 36);
}

TEST_F(CraftingTest, QualityRollsAreTalliedPerItemInTheMessage) {
    put(0, 580, 9);
    draws = {0.9, 0.2, 0.9};  // normal, better ("Bagus"), normal
    const auto r = craft(1, 3);
    EXPECT_EQ(r.made, 3);
    EXPECT_EQ(r.msg, "Berhasil membuat Pedang Tembaga x2, Pedang Tembaga (Bagus) x1.");
    EXPECT_EQ(inv.bag_count(10100), 2);
    EXPECT_EQ(inv.bag_count(10101), 1);
    EXPECT_EQ(inv.stats.craft["10100"], 2);
    EXPECT_EQ(inv.stats.craft["10101"], 1);

    // A quality-line product is named per item even when all came out the same.
    put(10, 580, 3);
    EXPECT_EQ(craft(1, 1).msg, "Berhasil membuat Pedang Tembaga x1.");
    // Copies per craft multiply the count.
    EXPECT_EQ(craft(4, 2).msg, "Berhasil membuat Ramuan Darah Kecil x10.");
    EXPECT_EQ(inv.bag_count(1), 10);
}

TEST_F(CraftingTest, CraftCountsForQuestsWithTheRecipesOutputAndMessagesThem) {
    tavri::Quests::set_book(json(R"({"quests": {"q": {"name": "Tempa",
        "objectives": [{"type": "craft", "item": 10100, "n": 4}]}}})"));
    inv.quests["q"].s = "active";
    inv.quests["q"].p = json("[0]");
    put(0, 580, 6);
    draws = {0.2, 0.9};  // the better copy still counts for the line's base item
    ASSERT_EQ(craft(1, 2).made, 2);
    EXPECT_EQ(messages, (std::vector<std::string>{"Quest \"Tempa\": 2/4"}));
    EXPECT_EQ(inv.quests.get("q")->p, json("[2]"));
}

TEST_F(CraftingTest, ExperienceLevelsPremiumAndTheMaximum) {
    EXPECT_EQ(Crafting::add_xp(inv, "smith", 80), "Skill Pandai Besi naik ke Lv 2!");
    EXPECT_EQ(inv.gather["smith"], (tavri::SkillProgress{2, 0}));
    // Several levels at once: only the last text survives.
    EXPECT_EQ(Crafting::add_xp(inv, "smith", 166 + 275 + 10), "Skill Pandai Besi naik ke Lv 4!");
    EXPECT_EQ(inv.gather["smith"], (tavri::SkillProgress{4, 10}));
    EXPECT_EQ(Crafting::add_xp(inv, "smith", 5), "");

    premium(json(R"({"craft_xp": 1.5})"));
    put(0, 430, 2);
    ASSERT_EQ(craft(0, 1).made, 1);
    EXPECT_EQ(Crafting::xp(inv, "smith"), 15 + 18);

    EXPECT_EQ(Crafting::add_xp(inv, "other", 1), "");  // 1.5 rounds half away from zero
    EXPECT_EQ(Crafting::xp(inv, "other"), 2);

    inv.gather["smith"] = tavri::SkillProgress{50, 0};
    put(0, 430, 2);
    const auto r = craft(0, 1);
    EXPECT_EQ(r.made, 1);
    EXPECT_EQ(r.up, "");
    EXPECT_EQ(inv.gather["smith"], (tavri::SkillProgress{50, 0}));
    inv.gather["smith"] = tavri::SkillProgress{49, 14000};
    EXPECT_EQ(Crafting::add_xp(inv, "smith", 1000), "Skill Pandai Besi naik ke Lv 50!");
    EXPECT_EQ(inv.gather["smith"], (tavri::SkillProgress{50, 0}));
}

TEST_F(CraftingTest, AMissingTableIsTriedAgainAtTheNextUse) {
    const std::string path = engine::user_path("crafting_retry.json");
    std::remove(path.c_str());
    Crafting::use_file(path);
    EXPECT_TRUE(Crafting::stations().empty());
    EXPECT_EQ(Crafting::unlock_level(2), 5);
    EXPECT_EQ(Crafting::skill_label("smith"), "smith");
    engine::write_text(path, "[]");
    EXPECT_TRUE(Crafting::cfg().empty());
    engine::write_text(path, R"({"unlock": [2, 9], "stations": [{"id": "x"}]})");
    EXPECT_EQ(Crafting::unlock_level(2), 9);
    EXPECT_EQ(Crafting::stations().size(), 1u);
    Crafting::use_file("");
}

TEST_F(CraftingTest, RecipesForListsOnlyExistingProductsInFileOrder) {
    const auto list = Crafting::recipes_for("smith");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(engine::json_int(list[0], "out", 0), 580);
    EXPECT_EQ(engine::json_int(list[4], "out", 0), 1);
    EXPECT_TRUE(Crafting::recipes_for("nobody").empty());
    EXPECT_EQ(Crafting::recipe_xp(recipe(3)), 24);
    EXPECT_EQ(Crafting::skill_label("tanner"), "Penyamak");
    EXPECT_EQ(Crafting::skill_label("cook"), "cook");
    EXPECT_EQ(Crafting::skill_verb("tanner"), "Membuat");
    EXPECT_EQ(Crafting::skill_verb("smith"), "Menempa");
    EXPECT_EQ(Crafting::max_level(), 50);
}

}  // namespace
