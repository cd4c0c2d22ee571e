/*
 * Checks how MonsterScale turns a monster definition and a level into stats, and how it swaps loot
 * that is too high for that level. The curves have defaults that a dungeon file can overlay
 * through reload, and item data comes from the shared Items instance. Both are process-wide state,
 * so the fixture sets up the scale before each test and reloads both afterwards.
 */
#include <gtest/gtest.h>

#include "core/items.hpp"
#include "core/monster_scale.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

using engine::Json;
using tavri::Items;
using tavri::MonsterScale;

namespace {

class MonsterScaleTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = engine::user_path("scale_fixture");
        engine::make_dirs(dir);
        // No test writes this file, so the reload leaves the default curves in force.
        MonsterScale::reload(dir + "/no_dungeons.json");
    }
    void TearDown() override {
        Items::instance().load();
        MonsterScale::reload();
    }
    // Replaces the shared item table for one test. The scale is reloaded last, when the new table
    // is in place.
    void items(const std::string& table) {
        engine::write_text(dir + "/items.json", table);
        engine::write_text(dir + "/m.json", "{}");
        engine::write_text(dir + "/s.json", "[]");
        Items::instance().load_from(dir + "/items.json", dir + "/m.json", dir + "/s.json");
        MonsterScale::reload(dir + "/no_dungeons.json");
    }
};

// The curves replace the definition's own hp, atk, def and xp, but its gold range is kept as a
// base and scaled. The expected gold fits a factor of 1 + level / 20: at level 5, 2 and 6 become
// 2.5 and 7.5, rounded to 3 and 8.
TEST_F(MonsterScaleTest, DefaultCurvesAtLevels) {
    Json def = {{"name", "Slime"}, {"hp", 999}, {"atk", 99}, {"def", 9}, {"xp", 99}, {"gold", {2, 6}}, {"loot", Json::array()}};
    struct Case {
        int64_t level, hp, atk, def, xp, gmin, gmax;
    } cases[] = {{1, 25, 4, 0, 1, 2, 6},     {5, 128, 8, 1, 3, 3, 8},      {10, 260, 16, 3, 8, 3, 9},
                 {20, 540, 33, 5, 24, 4, 12}, {50, 1500, 85, 13, 105, 7, 21}};
    for (const auto& c : cases) {
        const Json& s = MonsterScale::scaled("slime", def, c.level);
        EXPECT_EQ(s["hp"], c.hp) << c.level;
        EXPECT_EQ(s["atk"], c.atk) << c.level;
        EXPECT_EQ(s["def"], c.def) << c.level;
        EXPECT_EQ(s["xp"], c.xp) << c.level;
        EXPECT_EQ(s["gold"], Json::array({c.gmin, c.gmax})) << c.level;
        EXPECT_EQ(s["level"], c.level);
        EXPECT_EQ(s["scaled"], true);
        EXPECT_EQ(s["name"], "Slime");
    }
    EXPECT_FALSE(def.contains("scaled"));
}

TEST_F(MonsterScaleTest, AnimalsAndPowerScaleTheCurves) {
    Json animal = {{"animal", true}, {"hp", 1}};
    const Json& a = MonsterScale::scaled("ani_2_1", animal, 10);
    EXPECT_EQ(a["hp"], 156);
    EXPECT_EQ(a["atk"], 13);
    EXPECT_EQ(a["def"], 2);
    EXPECT_EQ(a["xp"], 5);
    EXPECT_FALSE(a.contains("gold"));
    // Power 4 multiplies hp by 4 (260 to 1040) but atk only by 2 (16 to 32).
    Json strong = {{"power", 4}, {"hp", 1}};
    const Json& s = MonsterScale::scaled("boss", strong, 10);
    EXPECT_EQ(s["hp"], 1040);
    EXPECT_EQ(s["atk"], 32);
    EXPECT_DOUBLE_EQ(MonsterScale::hp_at(10, 4), 1040);
    EXPECT_DOUBLE_EQ(MonsterScale::atk_at(10), 16);
}

TEST_F(MonsterScaleTest, LevelZeroAndEmptyDefinitionsComeBackUntouchedAndCopiesAreCached) {
    Json def = {{"hp", 50}};
    // Addresses are compared, not contents: the caller's own object comes back, so the reference
    // lives only as long as that object.
    EXPECT_EQ(&MonsterScale::scaled("x", def, 0), &def);
    EXPECT_EQ(&MonsterScale::scaled("x", def, -3), &def);
    Json empty = Json::object();
    EXPECT_EQ(&MonsterScale::scaled("x", empty, 5), &empty);
    EXPECT_FALSE(def.contains("level"));
    const Json& first = MonsterScale::scaled("x", def, 7);
    EXPECT_EQ(&MonsterScale::scaled("x", def, 7), &first);
    EXPECT_NE(&MonsterScale::scaled("x", def, 8), &first);
    // Absurd levels saturate instead of overflowing.
    const Json& huge = MonsterScale::scaled("x", def, INT64_MAX);
    EXPECT_EQ(huge["hp"], INT64_MAX);
    EXPECT_EQ(MonsterScale::level_of(Json{{"level", 12.7}}), 12);
    EXPECT_EQ(MonsterScale::level_of(Json{{"level", "12"}}), 0);
}

TEST_F(MonsterScaleTest, DungeonFileOverlaysWholeKeys) {
    engine::write_text(dir + "/dungeons.json", R"({"floors": [], "mon_scale": {"hp": [10, 0], "def": 1.0, "xp": "bad"}})");
    MonsterScale::reload(dir + "/dungeons.json");
    // The definition is a temporary. That works because a positive level returns the cached copy;
    // with level 0 the reference would dangle. The overlaid hp pair [10, 0] gives 10 * 10 = 100 at
    // level 10.
    const Json& s = MonsterScale::scaled("m", Json{{"hp", 1}}, 10);
    EXPECT_EQ(s["hp"], 100);
    EXPECT_EQ(s["def"], 10);
    EXPECT_EQ(s["atk"], 16);  // untouched key keeps its default
    EXPECT_EQ(s["xp"], 8);    // a malformed value reads as the default
    EXPECT_EQ(MonsterScale::cfg()["def"], 1.0);
    // An array is not a usable overlay, so the defaults return. The same name and level now give
    // 260 instead of 100, so reload must also drop the cached copies.
    engine::write_text(dir + "/dungeons.json", R"({"mon_scale": [1, 2]})");
    MonsterScale::reload(dir + "/dungeons.json");
    EXPECT_EQ(MonsterScale::scaled("m", Json{{"hp", 1}}, 10)["hp"], 260);
}

TEST_F(MonsterScaleTest, LootIsReplacedByTheBestBaseItemOfItsLine) {
    items(R"({
      "101": {"pack": 5, "si": 1},
      "9000": {"pack": 5, "si": 1, "lv": 40},
      "12010": {"pack": 5, "si": 1, "lv": 1},
      "12100": {"pack": 5, "si": 1, "lv": 10},
      "12200": {"pack": 5, "si": 1, "lv": 23},
      "12300": {"pack": 5, "si": 1, "lv": 23},
      "12400": {"pack": 5, "si": 1, "lv": 23},
      "12450": {"pack": 5, "si": 1, "lv": 30},
      "12345": {"pack": 5, "si": 1, "lv": 40},
      "12341": {"pack": 5, "si": 1, "lv": 23},
      "13150": {"pack": 5, "si": 1, "lv": 15},
      "13155": {"pack": 5, "si": 1, "lv": 15},
      "14500": {"pack": 5, "si": 1, "lv": 30},
      "14501": {"pack": 5, "si": 1, "lv": 30},
      "22990": {"pack": 5, "si": 1, "lv": 20},
      "22995": {"pack": 5, "si": 1, "lv": 50},
      "23000": {"pack": 5, "si": 1, "lv": 50}
    })");
    struct Case {
        int64_t item, level, want;
    } cases[] = {
        {12345, 20, 12300},  // positions 20, 30, 40 tie on lv 23; 30 is nearest to 34
        {12345, 0, 12345},   // unscaled monster: no limit
        {12345, 37, 12345},  // lv 40 fits cap 40
        {101, 1, 101},       // no lv: counts as 1
        {9000, 20, 0},       // outside the lines
        {23000, 20, 0},
        {777, 5, 0},         // unlisted
        {13155, 12, 13155},  // lv 15 within cap 15
        {13155, 11, 0},      // cap 14: its line has nothing low enough
        {14501, 20, 0},
        {22995, 30, 22990},
        {12345, 5, 12010},   // cap 8: only the lv-1 base is low enough
    };
    for (const auto& c : cases) EXPECT_EQ(MonsterScale::loot_item(c.item, c.level), c.want) << c.item << " @" << c.level;
}

}  // namespace
