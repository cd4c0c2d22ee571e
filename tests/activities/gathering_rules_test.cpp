/*
 * Checks the rules of gathering as plain calculations, with no world: levels and tiers, tools,
 * harvest times, yields, experience, skill books, fish, gems, zones and labels. The rules read one
 * static table, which a test either leaves as packaged or replaces through set_cfg, so the fixture
 * puts the packaged one back afterwards. Player state lives in the fixture's inventory, where
 * skills are pairs of level and experience. Random rules take a generator from the caller, and the
 * tests use seeds, wide margins or certain chances to stay stable.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "activities/gathering.hpp"
#include "core/character_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"

using tavri::Gathering;
using tavri::Rgb;
using tavri::testing::json;

namespace {

class GatheringTest : public tavri::testing::CharacterTest {
protected:
    void TearDown() override {
        // The table is static, so one left behind by a test would change the results of the next.
        Gathering::set_cfg(tavri::testing::packaged("gathering.json"));
        CharacterTest::TearDown();
    }
    // A small table: ten xp per level in every tier, so levels are cheap to cross.
    void cheap_levels(const char* extra = "") {
        // The extra text is put in before the closing brace, so it has to start with a comma. The
        // single band of 1000 holds for all tiers: 1000 over 100 steps is 10 per level.
        std::string text = R"({"kinds": {"wood": {"label": "Penebangan"}}, "tier_xp": [1000])";
        text += extra;
        text += "}";
        Gathering::set_cfg(json(text.c_str()));
    }
};

TEST_F(GatheringTest, LevelsRunThroughEightTiersOfAHundredSteps) {
    // Levels count from 1, so 100 is still T1 and 101 opens T2; 250 is step 50 of T3. Level 801
    // shows the same step as 800 and differs only by the mark for the maximum. Levels above it are
    // shown as the maximum, and level 0 stays in T1.
    struct Case {
        int64_t lv, tier, step;
        const char* rank;
    } cases[] = {
        {1, 1, 1, "T1  1/100"},         {100, 1, 100, "T1  100/100"},   {101, 2, 1, "T2  1/100"},
        {250, 3, 50, "T3  50/100"},     {800, 8, 100, "T8  100/100"},   {801, 8, 100, "T8  100/100 (MAKS)"},
        {5000, 8, 100, "T8  100/100 (MAKS)"}, {0, 1, 100, "T1  100/100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Gathering::tier_of_level(c.lv), c.tier) << c.lv;
        EXPECT_EQ(Gathering::step_of_level(c.lv), c.step) << c.lv;
        EXPECT_EQ(Gathering::rank_text(c.lv), c.rank) << c.lv;
    }
    // Eight tiers of 100 steps plus the one level that marks the end.
    EXPECT_EQ(Gathering::max_level(), 801);
    EXPECT_EQ(Gathering::unlock_level(1), 1);
    EXPECT_EQ(Gathering::unlock_level(2), 101);
    EXPECT_EQ(Gathering::unlock_level(8), 701);
    // Tiers past the eighth count as the eighth.
    EXPECT_EQ(Gathering::unlock_level(12), 701);

    Gathering::set_cfg(json(R"({"steps": 10})"));
    EXPECT_EQ(Gathering::max_level(), 81);
    EXPECT_EQ(Gathering::rank_text(11), "T2  1/10");
    EXPECT_EQ(Gathering::rank_text(81), "T8  10/10 (MAKS)");
}

TEST_F(GatheringTest, ToolPermissionAndTimeFactor) {
    // The factor depends on the tool's tier minus the node's: -1 gives 1.5, 0 gives 1.0, then
    // 0.85, 0.72 and 0.62. Differences above 3 count as 3, so a T8 tool on a T1 node still gets
    // 0.62. Permission is a separate question: a tool of the node's tier or better may take any
    // variant, one tier below only the base node.
    struct Case {
        int64_t tool, node, v;
        bool can;
        double mult;
    } cases[] = {
        {4, 5, 1, true, 1.5},    // one tier up, base node: allowed but slower
        {4, 5, 2, false, 1.5},   {4, 5, 3, false, 1.5}, {4, 5, 4, false, 1.5},
        {4, 6, 1, false, 1.5},   // two tiers up: never; the factor is clamped at -1
        {4, 4, 3, true, 1.0},    {5, 4, 4, true, 0.85}, {6, 4, 1, true, 0.72},
        {7, 4, 1, true, 0.62},   {8, 1, 1, true, 0.62}, {1, 2, 0, true, 1.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Gathering::tool_can(c.tool, c.node, c.v), c.can) << c.tool << " on T" << c.node << "." << c.v;
        EXPECT_DOUBLE_EQ(Gathering::tool_time_mult(c.tool, c.node), c.mult) << c.tool << " on T" << c.node;
    }
    // A configured table replaces the default as a whole and is not merged with it, so only
    // difference 0 has an entry here. Without a table the default factors return.
    Gathering::set_cfg(json(R"({"tool_tier_time": {"0": 2.0}})"));
    EXPECT_DOUBLE_EQ(Gathering::tool_time_mult(3, 3), 2.0);
    EXPECT_DOUBLE_EQ(Gathering::tool_time_mult(4, 3), 1.0);  // a missing entry
    Gathering::set_cfg(json("{}"));
    EXPECT_DOUBLE_EQ(Gathering::tool_time_mult(5, 4), 0.85);
}

TEST_F(GatheringTest, BestToolIsTheHighestTierOfTheKindsType) {
    put(0, 770, 1);  // pickaxe T1
    put(2, 762, 1);  // axe T3
    put(4, 761, 1);  // axe T2
    put(6, 764, 1, 30);  // axe T5, worn
    // Tier decides, not the slot or the wear: the worn T5 axe in the last slot wins.
    EXPECT_EQ(Gathering::best_tool(inv, "wood").id, 764);
    EXPECT_EQ(Gathering::best_tool(inv, "wood").tier, 5);
    EXPECT_EQ(Gathering::best_tool(inv, "ore").id, 770);
    // A kind with no tool in the bag gives an empty result that tests as false, and so does a kind
    // that has no tool type.
    EXPECT_FALSE(Gathering::best_tool(inv, "fish"));
    EXPECT_FALSE(Gathering::best_tool(inv, "farm"));

    struct Case {
        const char* kind;
        const char* name;
    } names[] = {{"wood", "Kapak"}, {"ore", "Beliung"}, {"fish", "Pancing"}, {"hide", "Pisau Kulit"}, {"farm", "farm"}};
    // A kind without a tool is named by its own key, as farm shows.
    for (const auto& c : names) EXPECT_EQ(Gathering::tool_name(c.kind), c.name) << c.kind;
}

TEST_F(GatheringTest, HarvestDurationAndYield) {
    // Packaged wood: 3.0 s plus 0.6 s per tier above 1.
    EXPECT_NEAR(Gathering::harvest_seconds("wood", 1, 1, 1), 3.0, 1e-9);
    EXPECT_NEAR(Gathering::harvest_seconds("wood", 8, 1, 8), 3.0 + 0.6 * 7, 1e-9);
    // The arguments are kind, node tier, skill level and tool tier. T5 takes 3.0 + 4 * 0.6 = 5.4
    // s, and a T4 axe makes that 8.1 s.
    EXPECT_NEAR(Gathering::harvest_seconds("wood", 5, 1, 4), 5.4 * 1.5, 1e-9);
    // At the top level the skill cuts the time to 0.75, and a tool far above the node cuts it
    // again to 0.62, which leaves about 1.4 s.
    EXPECT_NEAR(Gathering::harvest_seconds("wood", 1, 801, 8), 3.0 * 0.75 * 0.62, 1e-9);
    put(3, 763, 1);  // axe T4 against a T5 node, at level 1
    EXPECT_NEAR(Gathering::harvest_time(inv, "wood", 5), 5.4 * 1.5, 1e-9);
    EXPECT_NEAR(Gathering::harvest_time(inv, "ore", 1), 3.4, 1e-9);  // no pickaxe counts as tier 1

    Gathering::set_cfg(json(R"({"kinds": {"wood": {"time": 0.5, "tier_time": 0}}})"));
    // The table asks for 0.5 s and no factor applies, so 0.6 s is the shortest harvest.
    EXPECT_NEAR(Gathering::harvest_seconds("wood", 1, 1, 1), 0.6, 1e-9);

    Gathering::set_cfg(json("{}"));
    engine::Rng rng(7);
    std::set<int64_t> seen_top, seen_low;
    // With this many draws all possible yields turn up, so the sets can be compared exactly and
    // not just by their limits.
    for (int i = 0; i < 2000; ++i) {
        seen_top.insert(Gathering::yield_count(8, 801, rng));
        seen_low.insert(Gathering::yield_count(1, 1, rng));
    }
    EXPECT_EQ(seen_top, (std::set<int64_t>{3, 4, 5}));  // 3..5 plus a bonus, capped at 5
    EXPECT_EQ(seen_low, (std::set<int64_t>{1}));
    // Tiers outside 1 to 8 use the nearest one: 0 counts as T1 and 20 as T8.
    EXPECT_EQ(Gathering::yield_range(0), (std::pair<int64_t, int64_t>{1, 1}));
    EXPECT_EQ(Gathering::yield_range(6), (std::pair<int64_t, int64_t>{2, 4}));
    EXPECT_EQ(Gathering::yield_range(20), (std::pair<int64_t, int64_t>{3, 5}));
}

TEST_F(GatheringTest, ExperienceCurvesAndWhichNodesTeach) {
    EXPECT_EQ(Gathering::xp_next(1), 80);
    EXPECT_EQ(Gathering::xp_next(2), 166);
    struct Tier {
        int64_t node, xp;
    } per_harvest[] = {{1, 5}, {2, 8}, {3, 10}, {4, 13}, {5, 15}, {6, 18}, {7, 20}, {8, 23}};
    Gathering::set_cfg(json("{}"));
    // The default is 5 plus 2.5 per tier above 1, rounded half up: T2 gives 7.5, so 8, and T4
    // gives 12.5, so 13.
    for (const auto& t : per_harvest) EXPECT_EQ(Gathering::harvest_xp("wood", t.node), t.xp) << t.node;

    // A node teaches if it is at most one tier below the player's own. Level 401 is T5, so T4
    // still counts and T3 does not.
    struct Teach {
        int64_t level, node;
        bool gives;
    } teach[] = {{1, 1, true}, {100, 1, true}, {101, 1, true}, {101, 2, true}, {401, 3, false},
                 {401, 4, true}, {401, 5, true}, {701, 6, false}, {701, 7, true}};
    for (const auto& t : teach) {
        inv.gather["ore"] = tavri::SkillProgress{t.level, 0};
        EXPECT_EQ(Gathering::gives_xp(inv, "ore", t.node), t.gives) << "level " << t.level << " node T" << t.node;
    }

    // Bands spread over their steps, half away from zero; past the list the last band holds.
    Gathering::set_cfg(json(R"({"tier_xp": [1000, 2050]})"));
    EXPECT_EQ(Gathering::xp_next(1), 10);
    // Level 150 is in the second band: 2050 over 100 steps is 20.5, rounded to 21. Level 750 has
    // no band of its own and takes the same one.
    EXPECT_EQ(Gathering::xp_next(150), 21);
    EXPECT_EQ(Gathering::xp_next(750), 21);
    Gathering::set_cfg(json(R"({"tier_xp": [0]})"));
    // A level costs at least 1, so a band of zero cannot give levels away for nothing.
    EXPECT_EQ(Gathering::xp_next(1), 1);
}

TEST_F(GatheringTest, AddXpCrossesLevelsAndNamesOnlyNewTiers) {
    cheap_levels();
    inv.gather["wood"] = tavri::SkillProgress{5, 3};
    // The 3 already held plus 20 pay for two levels at 10 each and leave 3.
    EXPECT_EQ(Gathering::add_xp(inv, "wood", 20), "");  // steps inside a tier say nothing
    EXPECT_EQ(inv.gather["wood"], (tavri::SkillProgress{7, 3}));

    inv.gather["wood"] = tavri::SkillProgress{95, 0};
    // The 105 buys ten levels, from 95 to 105, and leaves 5.
    EXPECT_EQ(Gathering::add_xp(inv, "wood", 105), "Penebangan naik ke T2  1/100!");
    EXPECT_EQ(inv.gather["wood"], (tavri::SkillProgress{105, 5}));

    inv.gather["wood"] = tavri::SkillProgress{95, 0};
    // The 2100 is worth 210 levels and passes T2, T3 and T4, yet only one message comes back.
    EXPECT_EQ(Gathering::add_xp(inv, "wood", 2100), "Penebangan naik ke T4  1/100!");  // the last tier wins
    EXPECT_EQ(inv.gather["wood"].lv, 305);

    inv.gather["wood"] = tavri::SkillProgress{795, 0};
    EXPECT_EQ(Gathering::add_xp(inv, "wood", 99999), "Penebangan naik ke T8  100/100 (MAKS)!");
    // What is left after reaching the maximum is dropped and not kept as experience.
    EXPECT_EQ(inv.gather["wood"], (tavri::SkillProgress{801, 0}));
    EXPECT_EQ(Gathering::add_xp(inv, "wood", 50), "");
    EXPECT_EQ(inv.gather["wood"], (tavri::SkillProgress{801, 0}));

    premium(json(R"({"gather_xp": 1.5})"));
    EXPECT_EQ(Gathering::add_xp(inv, "ore", 5), "");
    EXPECT_EQ(Gathering::xp(inv, "ore"), 8);  // 7.5 rounds up
    // A skill that was never used reads as level 1 with no experience.
    EXPECT_EQ(Gathering::level(inv, "fish"), 1);
    EXPECT_EQ(Gathering::xp(inv, "fish"), 0);
}

TEST_F(GatheringTest, SkillBooksCrossSeveralLevelsWithOneText) {
    cheap_levels(R"(, "book": {"xp": 500})");
    inv.gather["wood"] = tavri::SkillProgress{80, 0};
    auto r = Gathering::use_book(inv, 820);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.msg, "Membaca Buku Penebangan I: +500 XP Penebangan. Penebangan naik ke T2  1/100!");
    // The 500 is worth 50 levels at 10 each, so 80 becomes 130 and enters T2.
    EXPECT_EQ(inv.gather["wood"], (tavri::SkillProgress{130, 0}));

    r = Gathering::use_book(inv, 820);
    // From 130 to 180 no tier begins, so the sentence about the rise is missing.
    EXPECT_EQ(r.msg, "Membaca Buku Penebangan I: +500 XP Penebangan.");

    // The amount shown is the book's; the premium factor applies to what is added.
    premium(json(R"({"gather_xp": 2.0})"));
    r = Gathering::use_book(inv, 820);
    EXPECT_EQ(r.msg, "Membaca Buku Penebangan I: +500 XP Penebangan. Penebangan naik ke T3  1/100!");
    // Twice 500 is worth 100 levels: 180 becomes 280 and passes 201, where T3 starts.
    EXPECT_EQ(inv.gather["wood"].lv, 280);

    inv.gather["wood"] = tavri::SkillProgress{801, 0};
    r = Gathering::use_book(inv, 820);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.msg, "Skill Penebangan sudah level maksimum.");
    EXPECT_EQ(inv.gather["wood"], (tavri::SkillProgress{801, 0}));
}

TEST_F(GatheringTest, TheBagReadsBooksThroughTheseRules) {
    // Without this hook the inventory would not send a book to the rules tested here.
    Gathering::install_book_hook(inv);
    put(4, 828, 2);  // ore book T1
    EXPECT_EQ(inv.use_slot(4), "book");
    EXPECT_EQ(inv.bag[4]->n, 1);
    // The packaged levels cost 80 and then 166, so 500 reaches level 3 with 254 over.
    EXPECT_EQ(Gathering::level(inv, "ore"), 3);
    EXPECT_EQ(messages.back(), "Membaca Buku Penambangan I: +500 XP Penambangan.");

    inv.gather["ore"] = tavri::SkillProgress{801, 0};
    EXPECT_EQ(inv.use_slot(4), "");
    EXPECT_EQ(inv.bag[4]->n, 1);  // refused: the book stays
    EXPECT_EQ(messages.back(), "Skill Penambangan sudah level maksimum.");
}

TEST_F(GatheringTest, BookNumberingAndTheHarvestCounter) {
    // Books are numbered from 820 in blocks of eight per kind, in the order wood, ore, fish, hide.
    // Hide therefore starts at 844 and its T8 is 851. Tiers are held within 1 to 8, and 0 means
    // that the kind has no book.
    struct Case {
        const char* kind;
        int64_t tier, id;
    } ids[] = {{"wood", 1, 820}, {"wood", 8, 827}, {"ore", 1, 828}, {"fish", 0, 836},
               {"hide", 8, 851}, {"hide", 11, 851}, {"farm", 1, 0}};
    for (const auto& c : ids) EXPECT_EQ(Gathering::book_id(c.kind, c.tier), c.id) << c.kind << " " << c.tier;
    EXPECT_EQ(Gathering::book_xp(3), 500);

    engine::Rng rng(1);
    Gathering::set_cfg(json("{}"));
    EXPECT_EQ(Gathering::book_tick(inv, "wood", 1, rng), 0);
    EXPECT_TRUE(inv.stats.gbook.empty());  // no book section: nothing counted

    Gathering::set_cfg(json(R"({"book": {"kinds": ["ore", "wood"], "first_id": 900, "min": 3, "max": 3}})"));
    // Wood is second in this list, so its block starts at 900 + 8, and T2 is the next number, 909.
    EXPECT_EQ(Gathering::book_id("wood", 2), 909);
    EXPECT_EQ(Gathering::book_id("fish", 2), 0);
    EXPECT_EQ(Gathering::book_tick(inv, "fish", 2, rng), 0);
    EXPECT_EQ(Gathering::book_tick(inv, "wood", 2, rng), 0);
    // The pair is the harvests counted so far and the number at which a book falls. Equal min and
    // max fix that number at 3.
    EXPECT_EQ(inv.stats.gbook["wood"], (tavri::BookCounter{1, 3}));
    EXPECT_EQ(Gathering::book_tick(inv, "wood", 2, rng), 0);
    EXPECT_EQ(Gathering::book_tick(inv, "wood", 5, rng), 912);  // the tier of the node just harvested
    // After the book the count starts again from zero with a newly drawn goal.
    EXPECT_EQ(inv.stats.gbook["wood"], (tavri::BookCounter{0, 3}));
    EXPECT_FALSE(inv.stats.gbook.contains("fish"));
}

TEST_F(GatheringTest, BookOfAnUnconfiguredKindStillTeachesThatKind) {
    const std::string dir = engine::user_path("gathering_items");
    engine::make_dirs(dir);
    engine::write_text(dir + "/items.json", R"({"9000": {"name": "Buku Herba", "gbook": "herb", "tier": 2}})");
    engine::write_text(dir + "/monsters.json", "{}");
    engine::write_text(dir + "/spawns.json", "[]");
    // This replaces the shared item table, so the packaged one is loaded again right after the
    // book is used, before the checks.
    tavri::Items::instance().load_from(dir + "/items.json", dir + "/monsters.json", dir + "/spawns.json");
    Gathering::set_cfg(json(R"({"book": {}})"));

    const auto r = Gathering::use_book(inv, 9000);
    tavri::Items::instance().load();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.msg, "Membaca Buku Herba: +500 XP herb.");
    // The kind has no entry in the table, so the default costs of 80 and 166 apply and 254 is left
    // at level 3.
    EXPECT_EQ(inv.gather["herb"], (tavri::SkillProgress{3, 500 - 80 - 166}));
}

TEST_F(GatheringTest, FishRollWeighsEntriesAndSkipsEventFishWhileTheEventIsOff) {
    // An entry without a weight counts as 1, so at T3 the first two fish share the rolls 3 to 1,
    // about 3000 and 1000 of 4000. The entries of variant 4 take part only while event_v4 is on.
    const char* fish = R"({"resources": {"fish": [
        {"tier": 3, "v": 1, "item": 465, "w": 3}, {"tier": 3, "v": 2, "item": 466},
        {"tier": 3, "v": 4, "item": 468, "w": 1000}, {"tier": 4, "v": 4, "item": 472}]}})";
    Gathering::set_cfg(json(fish));
    engine::Rng rng(3);
    std::map<int64_t, int> caught;
    for (int i = 0; i < 4000; ++i) ++caught[Gathering::fish_roll(3, rng)];
    EXPECT_EQ(caught.count(468), 0u);
    EXPECT_GT(caught[465], 2700);  // three in four
    EXPECT_GT(caught[466], 800);
    // With nothing left to choose from, the roll falls back to item 460, as it does for a tier
    // with no entries.
    EXPECT_EQ(Gathering::fish_roll(4, rng), 460);  // only an event fish there
    EXPECT_EQ(Gathering::fish_roll(7, rng), 460);
    EXPECT_EQ(Gathering::harvest_item("fish", 4, 4, rng), 460);

    std::string on = fish;
    // Inserts the switch just after the opening brace, so the rest of the table stays the same.
    on.insert(1, R"("event_v4": true, )");
    Gathering::set_cfg(json(on.c_str()));
    EXPECT_EQ(Gathering::fish_roll(4, rng), 472);
    caught.clear();
    for (int i = 0; i < 400; ++i) ++caught[Gathering::fish_roll(3, rng)];
    // Its weight is now 1000 of 1004, so about 398 of 400 rolls should give it.
    EXPECT_GT(caught[468], 380);
}

TEST_F(GatheringTest, GemsRollPerEntryFromTheirLowestTier) {
    // The chances are 0 or 1, so the result does not depend on the seed. Entries are rolled
    // independently, which lets one harvest give several gems, and one without min_tier counts
    // from the lowest tier.
    Gathering::set_cfg(json(R"({"gems": [{"item": 200, "chance": 1.0}, {"item": 201, "min_tier": 3, "chance": 1.0},
                                          {"item": 202, "chance": 0.0}]})"));
    engine::Rng rng(5);
    EXPECT_EQ(Gathering::gem_rolls(2, rng), (std::vector<int64_t>{200}));
    EXPECT_EQ(Gathering::gem_rolls(3, rng), (std::vector<int64_t>{200, 201}));
}

TEST_F(GatheringTest, ResourceLookupFallsBackToTheFirstEntryOfTheTier) {
    EXPECT_EQ(engine::json_int(Gathering::resource("wood", 2, 3), "item", 0), 403);
    // There is no variant 9, so the tier's first entry is used; a missing tier or kind gives an
    // empty object instead.
    EXPECT_EQ(engine::json_int(Gathering::resource("wood", 2, 9), "item", 0), 401);
    EXPECT_TRUE(Gathering::resource("wood", 9, 1).empty());
    EXPECT_TRUE(Gathering::resource("gold", 1, 1).empty());
    EXPECT_EQ(Gathering::harvest_item("ore", 2, 2, engine::global_rng()), 432);
}

TEST_F(GatheringTest, ZoneRules) {
    // Packaged: tier 7 in the red and black zones, tier 8 in the black zone only.
    struct Case {
        // A tier without a zone list is allowed anywhere, even in zone -1, while a listed tier
        // needs its zone in the list.
        int64_t tier, zone;
        bool ok;
    } cases[] = {{7, 2, true}, {7, 3, true}, {7, 1, false}, {7, -1, false}, {8, 3, true},
                 {8, 2, false}, {1, -1, true}, {6, 0, true}};
    for (const auto& c : cases) EXPECT_EQ(Gathering::zone_ok(c.tier, c.zone), c.ok) << c.tier << " in " << c.zone;
    EXPECT_EQ(Gathering::zone_text(7), "Zona Merah & Hitam");
    EXPECT_EQ(Gathering::zone_text(8), "Zona Hitam");
    EXPECT_EQ(Gathering::zone_text(1), "");

    Gathering::set_cfg(json(R"({"tier_zones": {"2": [-1, 0, 6], "3": [-1]}})"));
    // The text leaves out -1 and shows a zone without a name by its number.
    EXPECT_EQ(Gathering::zone_text(2), "Zona Biru & 6");
    EXPECT_EQ(Gathering::zone_text(3), "");
    // The list for T3 has no zone to name, but it still exists and still forbids zone 0.
    EXPECT_FALSE(Gathering::zone_ok(3, 0));
}

TEST_F(GatheringTest, TagsColoursAndRespawnFactors) {
    // The variant is shown only from T2 upward and only when it is not the base one.
    EXPECT_EQ(Gathering::tier_tag(1, 3), "T1");
    EXPECT_EQ(Gathering::tier_tag(2, 1), "T2");
    EXPECT_EQ(Gathering::tier_tag(2, 3), "T2.3");
    EXPECT_EQ(Gathering::tier_color(0), (Rgb{0.95, 0.95, 0.95}));
    EXPECT_EQ(Gathering::tier_color(12), (Rgb{1.0, 0.85, 0.2}));
    EXPECT_EQ(Gathering::variant_color(0), (Rgb{1.0, 0.93, 0.78}));
    EXPECT_EQ(Gathering::variant_color(9), (Rgb{0.55, 0.75, 1.0}));
    EXPECT_EQ(Gathering::label_color("wood", 3, 2), (Rgb{1.0, 0.9, 0.25}));
    // Fish and T1 ore keep the colour of their tier whatever their variant.
    EXPECT_EQ(Gathering::label_color("fish", 3, 2), Gathering::tier_color(3));
    EXPECT_EQ(Gathering::label_color("ore", 1, 3), Gathering::tier_color(1));
    EXPECT_DOUBLE_EQ(Gathering::respawn_mult(2), 1.5);
    EXPECT_DOUBLE_EQ(Gathering::respawn_mult(4), 2.2);
    EXPECT_DOUBLE_EQ(Gathering::respawn_mult(0), 1.0);

    Gathering::set_cfg(json(R"({"variant_colors": [[0.1, 0.2, 0.3], [0.5]]})"));
    EXPECT_EQ(Gathering::variant_color(1), (Rgb{0.1, 0.2, 0.3}));
    EXPECT_EQ(Gathering::variant_color(4), (Rgb{1.0, 1.0, 1.0}));  // too short an entry is white
    // The new table has no respawn factors, so the wait is left as it is.
    EXPECT_DOUBLE_EQ(Gathering::respawn_mult(2), 1.0);
}

TEST_F(GatheringTest, AnUnreadableTableWarnsOnce) {
    const std::string path = engine::user_path("gathering_bad.json");
    // This is valid JSON but a string and not an object, so it gets the warning about the format;
    // the absent file below gets the one about reading.
    engine::write_text(path, "\"text\"");
    engine::LogCapture log;
    Gathering::load_file(path);
    EXPECT_TRUE(log.contains("Format " + path + " tidak valid", engine::LogLevel::Warning));
    Gathering::load_file(path + ".none");
    EXPECT_TRUE(log.contains("Tidak bisa membaca " + path + ".none", engine::LogLevel::Warning));
    // Drops the warnings expected above, so the last check sees only what the following calls
    // write.
    log.clear();
    EXPECT_EQ(Gathering::kind_label("ore"), "ore");
    EXPECT_EQ(Gathering::rank_text(801), "T8  100/100 (MAKS)");
    EXPECT_TRUE(log.lines().empty());  // the failed table is not read again
}

TEST_F(GatheringTest, AnEmptyOrBrokenTableLeavesEveryDefault) {
    Gathering::set_cfg(json("[1, 2]"));
    // A table that is not an object is replaced by an empty one, so lookups can go on without
    // checking its type.
    EXPECT_TRUE(Gathering::cfg().is_object());
    EXPECT_TRUE(Gathering::kind_cfg("wood").empty());
    EXPECT_EQ(Gathering::kind_label("wood"), "wood");
    EXPECT_EQ(Gathering::kind_verb("wood"), "Gathering");
    // With no configuration a kind's own key serves as its label and its tool type.
    EXPECT_EQ(Gathering::tool_type("ore"), "ore");
    EXPECT_EQ(Gathering::steps(), 100);
    EXPECT_EQ(Gathering::yield_range(2), (std::pair<int64_t, int64_t>{1, 2}));
    EXPECT_FALSE(Gathering::event_v4());
    EXPECT_TRUE(Gathering::animal_spawns().empty());
    EXPECT_EQ(Gathering::book_id("ore", 1), 828);
    Gathering::set_cfg(json(R"({"steps": 0})"));
    EXPECT_EQ(Gathering::rank_text(5), "T5  1/1");  // one step per tier, never a division by zero
}

}  // namespace
