/*
 * Checks the item, monster and spawn tables: lookups by number, quality rolls, tier reading, the
 * choice of a monster for a sprite, and the fallbacks for bad files. Most tests write a small JSON
 * table, load it into the one global Items instance and query that. Since the instance is shared,
 * the fixture's teardown reloads the packaged data, and references to records hold only until the
 * next load.
 */
#include <gtest/gtest.h>

#include "core/items.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

using tavri::Items;

namespace {

// Writes small tables into the test's user folder and loads them into the global service;
// the packaged tables come back afterwards so other suites see the real game data.
class ItemsTest : public ::testing::Test {
protected:
    // Goes through real files rather than strings, so the reading path is covered too. Spawns
    // default to an empty list because few tests care about them.
    void load(const std::string& items, const std::string& monsters, const std::string& spawns = "[]") {
        std::string dir = engine::user_path("items_fixture");
        engine::make_dirs(dir);
        engine::write_text(dir + "/items.json", items);
        engine::write_text(dir + "/monsters.json", monsters);
        engine::write_text(dir + "/spawns.json", spawns);
        Items::instance().load_from(dir + "/items.json", dir + "/monsters.json", dir + "/spawns.json");
    }
    void TearDown() override { Items::instance().load(); }
};

// Family 1000 has every grade, 2000 lacks grades 3 and 4, and 3000 lacks grade 4 and has a legacy
// grade 2. Item 4000 has no base_id and so belongs to no family.
const char* FAMILIES = R"({
  "1000": {"name": "Full", "pack": 5, "si": 1, "quality": 0, "base_id": 1000},
  "1001": {"name": "Full B", "pack": 5, "si": 1, "quality": 1, "base_id": 1000},
  "1002": {"name": "Full L", "pack": 5, "si": 1, "quality": 2, "base_id": 1000},
  "1003": {"name": "Full I", "pack": 5, "si": 1, "quality": 3, "base_id": 1000},
  "1004": {"name": "Full M", "pack": 5, "si": 1, "quality": 4, "base_id": 1000},
  "2000": {"name": "Short", "pack": 5, "si": 2, "base_id": 2000},
  "2001": {"name": "Short B", "pack": 5, "si": 2, "quality": 1, "base_id": 2000},
  "2002": {"name": "Short L", "pack": 5, "si": 2, "quality": 2, "base_id": 2000},
  "3000": {"name": "Old", "pack": 5, "si": 3, "base_id": 3000},
  "3001": {"name": "Old B", "pack": 5, "si": 3, "quality": 1, "base_id": 3000},
  "3002": {"name": "Old L", "pack": 5, "si": 3, "quality": 2, "base_id": 3000, "legacy": true},
  "3003": {"name": "Old I", "pack": 5, "si": 3, "quality": 3, "base_id": 3000},
  "4000": {"name": "Plain", "pack": 5, "si": 4, "stack": false, "w": 0.25},
  "t1": {"name": "x", "pack": 5, "si": 0}
})";

// The roll r is compared with rising limits: below 0.001 gives grade 4, below 0.011 grade 3, below
// 0.061 grade 2, below 0.311 grade 1, and the rest grade 0. That makes chances of 0.1%, 1%, 5% and
// 25%. A limit itself belongs to the lower grade, so 0.011 gives 2. A grade that is missing or
// legacy steps down to the next usable one.
TEST_F(ItemsTest, RollQualityStepsDownOverMissingAndLegacyGrades) {
    load(FAMILIES, "{}");
    struct Case {
        int64_t id;
        double r;
        int64_t want;
    } cases[] = {
        {1000, 0.0, 1004},    {1000, 0.0009, 1004}, {1000, 0.001, 1003},  {1000, 0.0109, 1003},
        {1000, 0.011, 1002},  {1000, 0.06, 1002},   {1000, 0.061, 1001},  {1000, 0.3109, 1001},
        {1000, 0.311, 1000},  {1000, 0.999, 1000},
        {2000, 0.0005, 2002},  // grades 3 and 4 missing: a 4 lands on 2
        {2000, 0.005, 2002},   {2000, 0.5, 2000},
        {3000, 0.03, 3001},    // grade 2 is legacy
        {3000, 0.0005, 3003},  // 4 missing, 3 exists
        {2002, 0.5, 2000},     // the family decides, not the member passed in
        {4000, 0.0, 4000},     // no base_id
        {9999, 0.0, 9999},     // unlisted
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items::instance().roll_quality(c.id, c.r), c.want) << c.id << " r=" << c.r;
    // This form draws its own random number, so only the range of the family can be checked.
    int64_t drawn = Items::instance().roll_quality(1003);
    EXPECT_GE(drawn, 1000);
    EXPECT_LE(drawn, 1004);
}

// Enchant follows v from 2 to 4, is capped at 4 and is 0 for v of 1 or less; tier 1 has no enchant
// whatever v says. Fractions are cut, so tier 2.9 reads as 2. A tier that is absent, negative or a
// string counts as no tier and also clears the enchant, while 1e300 is held at 1000000 so that it
// fits an int.
TEST_F(ItemsTest, TierOfReadsTierAndEnchant) {
    load(R"({
      "1": {"pack": 5, "si": 1, "tier": 1, "v": 3},
      "2": {"pack": 5, "si": 1, "tier": 2, "v": 1},
      "3": {"pack": 5, "si": 1, "tier": 5, "v": 7},
      "4": {"pack": 5, "si": 1, "tier": 3, "v": 2},
      "5": {"pack": 5, "si": 1, "v": 3},
      "6": {"pack": 5, "si": 1, "tier": 2.9, "v": 4.5},
      "7": {"pack": 5, "si": 1, "tier": "4", "v": 3},
      "8": {"pack": 5, "si": 1, "tier": -2, "v": 3},
      "9": {"pack": 5, "si": 1, "tier": 1e300, "v": -5}
    })", "{}");
    struct Case {
        int64_t id;
        std::pair<int, int> want;
    } cases[] = {{1, {1, 0}}, {2, {2, 0}}, {3, {5, 4}}, {4, {3, 2}}, {5, {0, 0}},
                 {6, {2, 4}}, {7, {0, 0}}, {8, {0, 0}}, {9, {1000000, 0}}, {42, {0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(Items::instance().tier_of(c.id), c.want) << c.id;
}

TEST_F(ItemsTest, LookupsAnswerUnlistedItemsWithDefaults) {
    load(FAMILIES, "{}");
    const Items& it = Items::instance();
    EXPECT_TRUE(it.get_item(77).empty());
    EXPECT_FALSE(it.exists(77));
    EXPECT_EQ(it.item_name(77), "?");
    // Unlisted items count as stackable, unlike item 4000, which switches stacking off explicitly.
    EXPECT_TRUE(it.is_stackable(77));
    EXPECT_EQ(it.weight(77), 0.0);
    // An item without a known family is its own base, so callers need no special case.
    EXPECT_EQ(it.base_of(77), 77);
    EXPECT_EQ(it.item_name(4000), "Plain");
    EXPECT_FALSE(it.is_stackable(4000));
    EXPECT_DOUBLE_EQ(it.weight(4000), 0.25);
    EXPECT_EQ(it.base_of(2001), 2000);
    EXPECT_EQ(it.quality_of(1003), 3);
    // The stored record itself comes back, not a copy.
    EXPECT_EQ(&it.get_item(4000), &it.defs()["4000"]);
}

TEST_F(ItemsTest, LookupFindsOnlyTheExactDecimalKeyAndFollowsReloads) {
    load(R"({"07": {"name": "Padded"}, "7.0": {"name": "Fraction"}, "8": 5, "-3": {"name": "Negative"},
             "9223372036854775807": {"name": "Top"}, "99999999999999999999": {"name": "Too big"},
             "12": {"name": "Twelve"}})",
         "{}");
    const Items& it = Items::instance();
    struct Case {
        int64_t id;
        const char* name;
        bool listed;
    };
    // 7 must match neither "07" nor "7.0", since only the plain decimal spelling counts. Key "8"
    // exists but holds a number instead of a record, so it is not listed. The largest 64-bit value
    // is still found, and the key beyond it must not wrap round to some other number.
    const Case cases[] = {{7, "?", false},    {8, "?", false},   {-3, "Negative", true},
                          {INT64_MAX, "Top", true}, {12, "Twelve", true}, {0, "?", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(it.item_name(c.id), c.name) << c.id;
        EXPECT_EQ(it.exists(c.id), c.listed) << c.id;
    }
    EXPECT_EQ(&it.get_item(12), &it.defs()["12"]);

    // A reload drops the old ids and finds the new records, never the freed ones.
    Items::instance().load_texts(R"({"13": {"name": "Thirteen"}})", "{}", "[]");
    // The reference taken before the reload still works because the service object stays the same;
    // only its records are replaced.
    EXPECT_FALSE(it.exists(12));
    EXPECT_EQ(it.item_name(13), "Thirteen");
    EXPECT_EQ(&it.get_item(13), &it.defs()["13"]);
}

TEST_F(ItemsTest, MonsterForSpritePrefersDesignerThenPlainThenDungeonThenAnimal) {
    load("{}", R"({
      "ani_1_1": {"pack": 33, "si": 7},
      "m33_7": {"pack": 33, "si": 7},
      "zz_boar": {"pack": 33, "si": 7},
      "ani_2_1": {"pack": 33, "si": 8},
      "dg_zeta": {"pack": 33, "si": 8},
      "dg_alpha": {"pack": 33, "si": 8},
      "ani_3_1": {"pack": 33, "si": 9},
      "m33_9": {"pack": 33, "si": 9},
      "m33_99": {"pack": 33, "si": 11}
    })");
    Items& it = Items::instance();
    // The designer's name wins although it sorts last, so rank comes before alphabet. Within one
    // rank the alphabet decides, as dg_alpha over dg_zeta shows next.
    EXPECT_EQ(it.monster_for_sprite(33, 7), "zz_boar");
    EXPECT_EQ(it.monster_for_sprite(33, 8), "dg_alpha");
    EXPECT_EQ(it.monster_for_sprite(33, 9), "m33_9");
    // "m33_99" drawn with sprite 11 is no plain monster of its own sprite, so it ranks as designer-named.
    EXPECT_EQ(it.monster_for_sprite(33, 11), "m33_99");

    size_t before = it.monsters().size();
    // A sprite with no monster gets a default one, which is stored in the table under a name built
    // from pack and sprite. The second call must find that entry, so the table grows by one and
    // not by two.
    EXPECT_EQ(it.monster_for_sprite(33, 12), "m33_12");
    EXPECT_EQ(it.monster_for_sprite(33, 12), "m33_12");
    EXPECT_EQ(it.monsters().size(), before + 1);
    // Taken after the insertion, so the reference points at the stored record.
    const auto& m = it.get_monster("m33_12");
    EXPECT_EQ(m["name"], "Monster 33-12");
    EXPECT_EQ(m["pack"], 33);
    EXPECT_EQ(m["si"], 12);
    EXPECT_EQ(m["hp"], 40);
    EXPECT_EQ(m["atk"], 7);
    EXPECT_EQ(m["def"], 1);
    EXPECT_EQ(m["xp"], 15);
    EXPECT_EQ(m["gold"], engine::Json::array({1, 6}));
    EXPECT_EQ(m["loot"][0]["item"], 101);
    EXPECT_DOUBLE_EQ(m["loot"][0]["chance"].get<double>(), 0.1);
}

// The entry named m33_5 is drawn with pack 40, so nothing matches sprite 5 of pack 33 and the
// made-up name collides with it. The existing record has to survive, and its name is returned all
// the same.
TEST_F(ItemsTest, MadeUpMonsterNeverOverwritesAnEntryOfThatName) {
    load("{}", R"({"m33_5": {"name": "Odd", "pack": 40, "si": 1}})");
    Items& it = Items::instance();
    EXPECT_EQ(it.monster_for_sprite(33, 5), "m33_5");
    EXPECT_EQ(it.get_monster("m33_5")["name"], "Odd");
}

TEST_F(ItemsTest, UnreadableTablesFallBackQuietlyExceptForMissingFiles) {
    std::string dir = engine::user_path("bad_tables");
    engine::make_dirs(dir);
    engine::write_text(dir + "/items.json", "{not json");
    engine::write_text(dir + "/monsters.json", "[1, 2]");
    {
        engine::LogCapture cap;
        Items::instance().load_from(dir + "/items.json", dir + "/monsters.json", dir + "/nope.json");
        EXPECT_TRUE(cap.contains("Tidak bisa membaca " + dir + "/nope.json", engine::LogLevel::Warning));
        // Exactly one line: the malformed items file and the monsters file of the wrong shape are
        // replaced silently, and only the file that does not exist is reported.
        EXPECT_EQ(cap.lines().size(), 1u);
    }
    EXPECT_TRUE(Items::instance().defs().is_object());
    EXPECT_TRUE(Items::instance().defs().empty());
    EXPECT_TRUE(Items::instance().monsters().is_object());
    EXPECT_TRUE(Items::instance().spawns().is_array());
    // Valid JSON of the wrong kind: an object where a list is expected is replaced by an
    // empty-handed default that is still a list, so code that loops over spawns keeps working.
    engine::write_text(dir + "/spawns.json", R"({"x": 1})");
    Items::instance().load_from(dir + "/items.json", dir + "/monsters.json", dir + "/spawns.json");
    EXPECT_TRUE(Items::instance().spawns().is_array());
}

TEST(ItemVocabulary, ElementsAndSlots) {
    EXPECT_EQ(Items::elem_fx("fire"), 4);
    EXPECT_EQ(Items::elem_fx("holy", true), 15);
    EXPECT_EQ(Items::elem_fx("poison"), 3);
    // An element without a separate second effect returns the same number for both forms.
    EXPECT_EQ(Items::elem_fx("poison", true), 3);
    EXPECT_EQ(Items::elem_label("energy"), "Petir");
    // Without a label the key itself is returned, so a new element still shows some text.
    EXPECT_EQ(Items::elem_label("poison"), "poison");
    EXPECT_EQ(Items::slot_bg("cape"), "cape_button_equipped_idle_175");
    EXPECT_EQ(Items::slot_bg("backpack"), "button_marketplace_idle");
    EXPECT_EQ(Items::slot_bg("potion"), "");
    EXPECT_TRUE(Items::is_slot("legs"));
    EXPECT_FALSE(Items::is_slot("potion"));
}

}  // namespace
